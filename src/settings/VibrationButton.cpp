/*
 * Stores the switch through the settings controller first, then shows one of its two objects by
 * the value read back; in the other order CheckButton would show the earlier state.
 */
#include "settings/VibrationButton.h"

#include "settings/SettingsController.h"

namespace Quillnest::Cor::Settings {

void VibrationButton::OnAndOff(bool isOff) {
    SettingsController::Instance.With(
        *this, [isOff](SettingsController& settings) { settings.VibrationOffAndOn(isOff); });
    CheckButton();
}

void VibrationButton::CheckButton() {
    const SettingsController* settings = SettingsController::Instance.For(*this);
    if (!settings) return;
    const bool isOffVibration = settings->ISOffVibration();
    if (on) on->SetActive(!isOffVibration);
    if (off) off->SetActive(isOffVibration);
}

} // namespace Quillnest::Cor::Settings
