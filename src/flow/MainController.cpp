#include "flow/MainController.h"

#include "flow/UIManager.h"
#include "platform/scene/Scene.h"

namespace Quillnest::Cor {

Platform::Handle<MainController> MainController::Instance;

void MainController::ReadyBattle() {
    engine().Trace("event OnReadyBattle");
    OnReadyBattle.Invoke();
    if (UIManager::Instance) UIManager::Instance->MenuScreen(false);
    StartSequence(IE_Battle());
}

Platform::Sequence MainController::IE_Battle() {
    co_await Platform::Wait(3.0f);
    if (_loaderScene) _loaderScene->LoadScene(3);
}

} // namespace Quillnest::Cor
