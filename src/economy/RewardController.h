#pragma once

#include "economy/Coin.h"
#include "flow/LoaderScene.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

#include <vector>

namespace Quillnest::Cor::Money {

// A battle's reward: fixed by the outcome, shown on the result panel, and on a claim paid as
// a spray of coins and crystals that fly to the balances before the scene returns to camp.
//
// The spawners take one point per coin, in order; a reward that needs more coins than there
// are points makes as many as there are points and no more, and the scene change still
// follows. Only what has spawned by the fly-out flies and pays.
class RewardController final : public Platform::Component {
public:
    static constexpr double kSpawnInterval = 0.05;
    static constexpr float kGrow = 0.3f;
    static constexpr float kFlyOut = 1.3f;
    static constexpr float kLeave = 2.7f;

    Platform::Template prefabCoin;
    Platform::Template prefabCrystall;
    std::vector<Platform::Handle<Platform::GameObject>> coinPoints;
    std::vector<Platform::Handle<Platform::GameObject>> crystallPoints;
    Platform::Handle<Platform::GameObject> moneyPoint;
    Platform::Handle<Platform::GameObject> crystallPoint;
    Platform::Handle<Platform::UiText> textLoseRewardMoney;
    Platform::Handle<Platform::UiText> textWinRewardMoney;
    Platform::Handle<Platform::UiText> textLoseRewardCrystall;
    Platform::Handle<Platform::UiText> textWinRewardCrystall;
    Platform::Handle<LoaderScene> _loaderScene;
    int minimalMoney = 0;
    int maxMoney = 0;
    int minimalCrystall = 0;
    int maxCrystall = 0;
    int rewardAmountMoney = 0;
    int rewardAmmountCrystall = 0;
    bool isClaim = false;
    std::vector<Platform::Handle<Coin>> coins;
    std::vector<Platform::Handle<Coin>> crystalls;

    // The claim control's action; a second claim does nothing.
    void ClaimReward();

    void Start() override;

private:
    void LoseReward();
    void WinReward();
    Platform::Sequence IE_CrystallSpawn();
    Platform::Sequence IE_CoinSpawn();
    Platform::Sequence IE_Reward();
    Platform::Sequence IE_Claim();
    // One coin per started 25 of `amount`, one every kSpawnInterval, at `points` in turn.
    Platform::Sequence Spawn(const Platform::Template& prefab,
                             const std::vector<Platform::Handle<Platform::GameObject>>& points, int amount,
                             std::vector<Platform::Handle<Coin>>& spawned);
};

} // namespace Quillnest::Cor::Money
