#pragma once

#include "platform/ui/Ui.h"

namespace Quillnest::Cor::Settings {

// Binds the sensitivity slider and its label to the setting.
class Sensetivety final : public Platform::Component {
public:
    Platform::Handle<Platform::UiSlider> _slider;
    Platform::Handle<Platform::UiText> textSensetivety;

    void Start() override;
    void FixedUpdate() override;

    // The label: the value's text cut to three characters, without rounding ("1.25" -> "1.2").
    static std::string LabelText(float value);
};

} // namespace Quillnest::Cor::Settings
