#pragma once

#include "platform/scene/GameObject.h"

namespace Quillnest::Cor::Settings {

// The vibration switch of the settings screen: one look while on, another while off.
class VibrationButton final : public Platform::Component {
public:
    Platform::Handle<Platform::GameObject> on;
    Platform::Handle<Platform::GameObject> off;

    void Start() override { CheckButton(); }
    void OnAndOff(bool isOff);

private:
    void CheckButton();
};

} // namespace Quillnest::Cor::Settings
