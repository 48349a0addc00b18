#pragma once
// rewards.json: what each battle scene pays, for a loss and for a win.

namespace Content {

class AssetJson;

struct SceneReward {
    int minimalMoney = 0; // a loss
    int maxMoney = 0;     // a win
    int minimalCrystall = 0;
    int maxCrystall = 0;

    // Coins of the larger money reward, and crystals of the larger crystal reward: the spawn
    // points a scene needs (one per started 25).
    int CoinPoints() const;
    int CrystallPoints() const;
};

struct RewardsAsset {
    static constexpr const char* kFile = "rewards.json";
    // A reward pays in coins of 25, one every 0.05 s; this many make a spray of at most 100 coins.
    static constexpr int kMaxAmount = 2500;
    SceneReward tutorialBattle; // scene 1
    SceneReward battle;         // scene 3
};

RewardsAsset ReadRewardsAsset(const AssetJson& json);

} // namespace Content
