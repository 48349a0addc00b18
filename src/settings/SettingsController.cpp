/*
 * Keeps the settings in memory and mirrors them to the save store. Awake publishes the instance
 * and reads the saved values, passing the current ones as fallbacks; after that, each setter
 * stores its new value and writes it at once.
 */
#include "settings/SettingsController.h"

#include "platform/core/Text.h"
#include "platform/scene/Scene.h"
#include "shared/SaveKeys.h"

#include <cmath>

namespace Quillnest::Cor::Settings {

Platform::SceneSlot<SettingsController> SettingsController::Instance{"SettingsController"};

void SettingsController::Awake() {
    Instance.Set(*this);
    Load();
    isOffSound = engine().save().LoadBool(SaveKeys::IsOffSound, isOffSound);
    engine().sound().SetOn(!isOffSound);
}

void SettingsController::SoundOffAndOn(bool isOff) {
    isOffSound = isOff;
    engine().save().SaveBool(SaveKeys::IsOffSound, isOffSound);
    engine().sound().SetOn(!isOffSound);
}

// The argument is stored unchanged as the off flag: true turns vibration off.
void SettingsController::VibrationOffAndOn(bool isActive) {
    isOffVibration = isActive;
    Save();
}

void SettingsController::SetSensetivety(float number) {
    sensetivety = number;
    Save();
}

void SettingsController::Load() {
    Platform::SaveStore& store = engine().save();
    isOffVibration = store.LoadBool(SaveKeys::IsOffVibration, isOffVibration);
    const float loaded = store.LoadFloat(SaveKeys::Sensetivety, sensetivety);
    if (!std::isfinite(loaded)) {
        engine().Warn("saved value " + std::string(SaveKeys::Sensetivety) + " = " +
                      Platform::FormatFloat(loaded) + " is no sensitivity; the scene value is used");
        // The vibration switch is already loaded by now; only the sensitivity keeps its earlier
        // value.
        return;
    }
    sensetivety = loaded;
}

void SettingsController::Save() {
    Platform::SaveStore& store = engine().save();
    // Lives to the end of the function, so both writes fall within it.
    Platform::SaveGroup group(store);
    store.SaveBool(SaveKeys::IsOffVibration, isOffVibration);
    store.SaveFloat(SaveKeys::Sensetivety, sensetivety);
}

} // namespace Quillnest::Cor::Settings
