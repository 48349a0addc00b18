/*
 * Publishes the scene's panel holder through Instance, names the panels for the trace and switches
 * them on or off. Awake names just the panels that are set. Switch passes over an empty handle, so
 * callers need not know which panels a scene has.
 */
#include "flow/UIManager.h"

namespace Quillnest::Cor {

Platform::SceneSlot<UIManager> UIManager::Instance{"UIManager"};

void UIManager::Awake() {
    Instance.Set(*this);
    // Panel switches show in the trace under the field's name, whoever flips them.
    const std::pair<Platform::Handle<Platform::GameObject>*, const char*> panels[] = {
        {&leftJoystickScreen, "leftJoystickScreen"},
        {&rightJoystickScreen, "rightJoystickScreen"},
        {&startScreen, "startScreen"},
        {&controllScreen, "controllScreen"},
        {&battleScreen, "battleScreen"},
        {&playerScreen, "playerScreen"},
        {&menuScreen, "menuScreen"},
        {&storeScreen, "storeScreen"},
        {&settingsScreen, "settingsScreen"},
        {&settingsMenuScreen, "settingsMenuScreen"},
        {&moneyScreen, "moneyScreen"},
        {&loseScreen, "loseScreen"},
        {&winScreen, "winScreen"},
    };
    // A panel added to the class needs a row above, or it gets no trace name here.
    for (auto& [panel, name] : panels)
        if (Platform::GameObject* object = panel->Get()) object->traceName = name;
}

void UIManager::Switch(const Platform::Handle<Platform::GameObject>& panel, bool isActive) {
    if (Platform::GameObject* object = panel.Get()) object->SetActive(isActive);
}

} // namespace Quillnest::Cor
