/*
 * Start sets the slider from the stored sensitivity; from then on data flows the other way, each
 * fixed step storing whatever the slider shows. Without a slider neither does anything.
 */
#include "settings/Sensetivety.h"

#include "platform/core/Text.h"
#include "settings/SettingsController.h"

namespace Quillnest::Cor::Settings {

void Sensetivety::Start() {
    if (!_slider) return;
    SettingsController::Instance.With(
        *this, [this](SettingsController& settings) { _slider->SetValue(settings.GetSensetivety()); });
    if (textSensetivety) textSensetivety->text = Platform::FormatFloat(_slider->value());
}

void Sensetivety::FixedUpdate() {
    if (!_slider) return;
    SettingsController::Instance.With(
        *this, [this](SettingsController& settings) { settings.SetSensetivety(_slider->value()); });
    if (textSensetivety) textSensetivety->text = LabelText(_slider->value());
}

std::string Sensetivety::LabelText(float value) {
    // A shorter text comes back whole, since substr stops at its end: "1" stays "1".
    return Platform::FormatFloat(value).substr(0, 3);
}

} // namespace Quillnest::Cor::Settings
