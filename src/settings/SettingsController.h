#pragma once

#include "platform/scene/SceneSlot.h"

namespace Quillnest::Cor::Settings {

// Holds the vibration switch and the control sensitivity; saves both whenever one changes.
class SettingsController final : public Platform::Component {
public:
    static Platform::SceneSlot<SettingsController> Instance;

    bool isOffVibration = false;
    float sensetivety = 1.0f;

    bool ISOffVibration() const { return isOffVibration; }
    void VibrationOffAndOn(bool isActive);
    float GetSensetivety() const { return sensetivety; }
    void SetSensetivety(float number);

    void Awake() override;

private:
    friend class VibrationButton;
    friend class Sensetivety;
    void Load();
    void Save();
};

} // namespace Quillnest::Cor::Settings
