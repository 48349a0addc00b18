#pragma once

#include "platform/scene/GameObject.h"

namespace Quillnest::Cor::Settings {

// The sound switch of the settings screen, beside the vibration switch: one look while sound
// is on, another while it is off.
class SoundButton final : public Platform::Component {
public:
    Platform::Handle<Platform::GameObject> on;
    Platform::Handle<Platform::GameObject> off;

    void Start() override { CheckButton(); }
    void OnAndOff(bool isOff);

private:
    void CheckButton();
};

} // namespace Quillnest::Cor::Settings
