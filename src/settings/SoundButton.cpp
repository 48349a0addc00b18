/*
 * Passes a press on to the settings controller, then picks the look from the controller's stored
 * value, not from the argument.
 */
#include "settings/SoundButton.h"

#include "settings/SettingsController.h"

namespace Quillnest::Cor::Settings {

void SoundButton::OnAndOff(bool isOff) {
    SettingsController::Instance.With(
        *this, [isOff](SettingsController& settings) { settings.SoundOffAndOn(isOff); });
    CheckButton();
}

void SoundButton::CheckButton() {
    const SettingsController* settings = SettingsController::Instance.For(*this);
    // With no controller, both objects keep the state they had.
    if (!settings) return;
    const bool isOffSound = settings->ISOffSound();
    if (on) on->SetActive(!isOffSound);
    if (off) off->SetActive(isOffSound);
}

} // namespace Quillnest::Cor::Settings
