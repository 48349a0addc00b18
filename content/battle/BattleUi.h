#pragma once
// The battle scene's user interface: every panel that the UI manager switches, the bars and
// counters of the two sides, the hero's health bar, the kill labels and the result panels.

#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace Content {

struct BattleUi {
    Platform::GameObject* startScreen = nullptr;
    Platform::GameObject* leftJoystickScreen = nullptr;
    Platform::GameObject* rightJoystickScreen = nullptr;
    Platform::GameObject* controllScreen = nullptr;
    Platform::GameObject* battleScreen = nullptr;
    Platform::GameObject* playerScreen = nullptr;
    Platform::GameObject* moneyScreen = nullptr;
    Platform::GameObject* winScreen = nullptr;
    Platform::GameObject* loseScreen = nullptr;
    Platform::GameObject* cover = nullptr;

    Platform::UiSlider* alliesBar = nullptr;
    Platform::UiSlider* enemyBar = nullptr;
    Platform::UiText* alliesCounter = nullptr;
    Platform::UiText* enemyCounter = nullptr;
    Platform::UiText* armyLevel = nullptr;
    Platform::UiText* playerKills = nullptr;
    Platform::UiText* winKills = nullptr;
    Platform::UiText* moneyText = nullptr;
    Platform::UiText* crystalText = nullptr;
    Platform::UiButton* winClaim = nullptr;
    Platform::UiButton* loseClaim = nullptr;
};

BattleUi BuildBattleUi(Platform::Scene& scene);

} // namespace Content
