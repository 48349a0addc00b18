/*
 * Switches between the grid view and the store view in two stages: cameras and the panels being
 * left change at once, and a sequence brings in the new panels after the wait.
 */
#include "heroes/StoreController.h"

#include "flow/CamerasController.h"
#include "flow/UIManager.h"

namespace Quillnest::Cor {

void StoreController::StoreActive(bool isActive) {
    if (isActive) {
        CamerasController::Instance.With(*this, [](CamerasController& cameras) {
            cameras.GridCam(false);
            cameras.StoreCam(true);
        });
        UIManager::Instance.With(*this, [](UIManager& ui) {
            ui.MenuScreen(false);
            ui.SettingsScreen(false);
        });
        // Opening, then closing 0.4 s later, must not let the store panels pop up over the menu,
        // so the pending sequence is stopped before the new one starts.
        StopAllSequences();
        StartSequence(IE_ShowStore());
        return;
    }
    // Runs on closing only.
    if (hero) hero->HeroActive();
    CamerasController::Instance.With(*this, [](CamerasController& cameras) {
        cameras.GridCam(true);
        cameras.StoreCam(false);
    });
    UIManager::Instance.With(*this, [](UIManager& ui) {
        ui.StoreScreen(false);
        ui.PlayerScreen(false);
    });
    StopAllSequences();
    StartSequence(IE_ShowMenu());
}

Platform::Sequence StoreController::IE_ShowStore() {
    co_await Platform::Wait(1.0f);
    UIManager::Instance.With(*this, [](UIManager& ui) {
        ui.StoreScreen(true);
        ui.PlayerScreen(true);
    });
}

Platform::Sequence StoreController::IE_ShowMenu() {
    co_await Platform::Wait(1.0f);
    UIManager::Instance.With(*this, [](UIManager& ui) {
        ui.MenuScreen(true);
        ui.SettingsScreen(true);
    });
}

} // namespace Quillnest::Cor
