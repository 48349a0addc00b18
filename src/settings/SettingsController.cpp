#include "settings/SettingsController.h"

#include "platform/scene/Scene.h"
#include "shared/SaveKeys.h"

namespace Quillnest::Cor::Settings {

Platform::SceneSlot<SettingsController> SettingsController::Instance{"SettingsController"};

void SettingsController::Awake() {
    Instance.Set(*this);
    Load();
}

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
    sensetivety = store.LoadFloat(SaveKeys::Sensetivety, sensetivety);
}

void SettingsController::Save() {
    Platform::SaveStore& store = engine().save();
    store.SaveBool(SaveKeys::IsOffVibration, isOffVibration);
    store.SaveFloat(SaveKeys::Sensetivety, sensetivety);
}

} // namespace Quillnest::Cor::Settings
