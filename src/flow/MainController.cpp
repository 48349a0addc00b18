/*
 * Starts a battle in steps: listeners are told, the menu is hidden, and after a pause the cover
 * loads the battle scene.
 */
#include "flow/MainController.h"

#include "flow/UIManager.h"
#include "platform/scene/Scene.h"
#include "shared/SceneIndex.h"

namespace Quillnest::Cor {

Platform::SceneSlot<MainController> MainController::Instance{"MainController"};

void MainController::ReadyBattle() {
    engine().Trace("event OnReadyBattle");
    OnReadyBattle.Invoke();
    UIManager::Instance.With(*this, [](UIManager& ui) { ui.MenuScreen(false); });
    StartSequence(IE_Battle());
}

Platform::Sequence MainController::IE_Battle() {
    // Longer than GridController's 2.8-second wait, so the grid is saved before the scene goes.
    co_await Platform::Wait(3.0f);
    if (_loaderScene) _loaderScene->LoadScene(SceneIndex::Battle);
}

} // namespace Quillnest::Cor
