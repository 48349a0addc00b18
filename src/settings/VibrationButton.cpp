#include "settings/VibrationButton.h"

#include "settings/SettingsController.h"

namespace Quillnest::Cor::Settings {

void VibrationButton::OnAndOff(bool isOff) {
    SettingsController::Instance->VibrationOffAndOn(isOff);
    CheckButton();
}

void VibrationButton::CheckButton() {
    const bool isOffVibration = SettingsController::Instance->ISOffVibration();
    if (on) on->SetActive(!isOffVibration);
    if (off) off->SetActive(isOffVibration);
}

} // namespace Quillnest::Cor::Settings
