#pragma once
// The battle scene's user interface: every panel that the UI manager switches, the bars and
// counters of the two sides, the hero's health bar, the kill labels and the result panels.

#include "content/assets/RewardsAsset.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <vector>

namespace Content {

struct BattleUiLayout {
    Platform::Handle<Platform::GameObject> startScreen;
    Platform::Handle<Platform::GameObject> leftJoystickScreen;
    Platform::Handle<Platform::GameObject> rightJoystickScreen;
    Platform::Handle<Platform::GameObject> controllScreen;
    Platform::Handle<Platform::GameObject> battleScreen;
    Platform::Handle<Platform::GameObject> playerScreen;
    Platform::Handle<Platform::GameObject> moneyScreen;
    Platform::Handle<Platform::GameObject> winScreen;
    Platform::Handle<Platform::GameObject> loseScreen;
    Platform::Handle<Platform::GameObject> cover;

    Platform::Handle<Platform::UiSlider> alliesBar;
    Platform::Handle<Platform::UiSlider> enemyBar;
    Platform::Handle<Platform::UiText> alliesCounter;
    Platform::Handle<Platform::UiText> enemyCounter;
    Platform::Handle<Platform::UiText> armyLevel;
    Platform::Handle<Platform::GameObject> armyCaption;       // names the level as the enemy army's
    Platform::Handle<Platform::UiText> startTitle, startHint; // on the start panel
    Platform::Handle<Platform::UiText> playerKills;           // on the player panel
    Platform::Handle<Platform::UiText> winKills;              // on the victory panel
    Platform::Handle<Platform::UiText> moneyText;
    Platform::Handle<Platform::UiText> crystalText;
    // The rewards each result panel shows.
    Platform::Handle<Platform::UiText> winRewardMoney, winRewardCrystall;
    Platform::Handle<Platform::UiText> loseRewardMoney, loseRewardCrystall;
    Platform::Handle<Platform::UiButton> winClaim;
    Platform::Handle<Platform::UiButton> loseClaim;
    // Where the reward's coins and crystals appear (over the result panel), and the balances'
    // icons they fly to.
    std::vector<Platform::Handle<Platform::GameObject>> coinPoints, crystallPoints;
    Platform::Handle<Platform::GameObject> moneyPoint, crystallPoint;

    // The hero's controls, and the overlay that the battle camera shows while the battle runs.
    Platform::Handle<Platform::Joystick> moveJoystick;
    Platform::Handle<Platform::Joystick> camJoystick;
    Platform::Handle<Platform::UiButton> attackButton;
    Platform::Handle<Platform::UiButton> blockButton;
    Platform::Handle<Platform::UiImage> blockIcon;
    Platform::Handle<Platform::UiButton> spellButton;
    Platform::Handle<Platform::UiImage> spellIcon;
    Platform::Handle<Platform::UiSlider> spellCharge;
    Platform::Handle<Platform::GameObject> cameraCanvas;
};

// With as many spawn points as the scene's larger rewards need. `overControls`, when given,
// adds what the scene shows over the hero's controls and under the result panels.
BattleUiLayout LayOutBattleUi(Platform::Scene& scene, const SceneReward& reward,
                              const std::function<void(Platform::GameObject& canvas)>& overControls = {});

} // namespace Content
