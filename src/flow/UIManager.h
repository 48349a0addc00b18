/*
 * Gives the rest of the scene one place to show and hide its panels. Each public switch forwards
 * its own handle to the shared Switch, which does nothing when the handle is empty. The switches
 * are independent: showing one panel hides no other, so a caller changing screens has to turn the
 * old one off itself.
 */
#pragma once

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneSlot.h"

namespace Quillnest::Cor {

// Holds every panel of a scene and offers one switch per panel. A scene sets only the
// panels it uses.
class UIManager final : public Platform::Component {
public:
    // Set in Awake; other components reach the panels through it, as MainController does to hide
    // the menu.
    static Platform::SceneSlot<UIManager> Instance;

    // Each handle has a matching switch below and a row in the Awake table, so a new panel needs
    // all three.
    Platform::Handle<Platform::GameObject> leftJoystickScreen;
    Platform::Handle<Platform::GameObject> rightJoystickScreen;
    Platform::Handle<Platform::GameObject> startScreen;
    Platform::Handle<Platform::GameObject> controllScreen;
    Platform::Handle<Platform::GameObject> battleScreen;
    Platform::Handle<Platform::GameObject> playerScreen;
    Platform::Handle<Platform::GameObject> menuScreen;
    Platform::Handle<Platform::GameObject> storeScreen;
    Platform::Handle<Platform::GameObject> settingsScreen;
    Platform::Handle<Platform::GameObject> settingsMenuScreen;
    Platform::Handle<Platform::GameObject> moneyScreen;
    Platform::Handle<Platform::GameObject> loseScreen;
    Platform::Handle<Platform::GameObject> winScreen;

    void LeftJoystickScreen(bool isActive) { Switch(leftJoystickScreen, isActive); }
    void RightJoystickScreen(bool isActive) { Switch(rightJoystickScreen, isActive); }
    void StartScreen(bool isActive) { Switch(startScreen, isActive); }
    void ControllScreen(bool isActive) { Switch(controllScreen, isActive); }
    void BattleScreen(bool isActive) { Switch(battleScreen, isActive); }
    void PlayerScreen(bool isActive) { Switch(playerScreen, isActive); }
    void MenuScreen(bool isActive) { Switch(menuScreen, isActive); }
    void StoreScreen(bool isActive) { Switch(storeScreen, isActive); }
    void SettingsScreen(bool isActive) { Switch(settingsScreen, isActive); }
    void SettingsMenuScreen(bool isActive) { Switch(settingsMenuScreen, isActive); }
    void MoneyScreen(bool isActive) { Switch(moneyScreen, isActive); }
    void LoseScreen(bool isActive) { Switch(loseScreen, isActive); }
    void WinScreen(bool isActive) { Switch(winScreen, isActive); }

    void Awake() override;

private:
    // Static because it works on the given handle alone and touches no other panel.
    static void Switch(const Platform::Handle<Platform::GameObject>& panel, bool isActive);
};

} // namespace Quillnest::Cor
