#pragma once

#include "platform/scene/SceneSlot.h"

namespace Quillnest::Cor::Settings {

// Holds the vibration switch and the control sensitivity, and saves both whenever one changes;
// and the sound switch, saved on its own under its own key, which it hands to the engine's
// sound service: off, the game starts no sound and plays no music.
class SettingsController final : public Platform::Component {
public:
    static Platform::SceneSlot<SettingsController> Instance;

    bool isOffVibration = false;
    float sensetivety = 1.0f;
    bool isOffSound = false;

    bool ISOffVibration() const { return isOffVibration; }
    void VibrationOffAndOn(bool isActive);
    float GetSensetivety() const { return sensetivety; }
    void SetSensetivety(float number);
    bool ISOffSound() const { return isOffSound; }
    void SoundOffAndOn(bool isOff);

    void Awake() override;

private:
    friend class VibrationButton;
    friend class Sensetivety;
    friend class SoundButton;
    void Load();
    void Save();
};

} // namespace Quillnest::Cor::Settings
