#pragma once
// heroes.json: the four heroes by hero index. Each hero's start stats (the defaults of its
// saved stats, the same on its store figure and its battle template), whether it is owned from
// the start or its crystal price, the price and stat lists of its three upgrades, and how it
// fights: its attack moves and its running speed. Then the battle controls every hero shares.

#include "shared/HeroType.h"

#include <array>
#include <string>
#include <vector>

namespace Content {

class AssetJson;

// One attack move: the animator trigger that starts it and the swing it plays.
struct AttackMove {
    enum class Path { Forehand, Backhand, Overhead };
    std::string name;
    Path path = Path::Forehand;
    float arc = 140.0f;    // degrees
    float duration = 0.7f; // seconds
};

// One upgrade button's steps: step k costs price[k] and sets the stat to stats[k].
struct UpgradeSteps {
    std::vector<int> price;
    std::vector<float> stats;
};

struct HeroAsset {
    std::string idHero; // suffix of the hero's save keys
    std::string name;   // shown in the store
    Quillnest::Cor::Helpers::HeroType heroType = Quillnest::Cor::Helpers::HeroType::Kinght;
    int level = 1;
    float spell = 10.0f; // spell recharge time, seconds
    float health = 100.0f;
    float power = 10.0f;
    bool owned = false; // from the start
    int price = 0;      // in crystals, when not owned
    UpgradeSteps spellUpgrades, healthUpgrades, powerUpgrades;
    std::vector<AttackMove> attackMoves; // at least two, names distinct
    float runSpeed = 4.5f;               // metres per second at full speed
};

// What every hero's battle controls share.
struct HeroControlsAsset {
    float dilayAttack = 0.5f;  // seconds the attack button drops clicks after one
    float fieldOfView = 55.0f; // the battle camera's, at rest
    float runFov = 70.0f;      // the camera's view after a long forward run
    float timeSprint = 1.5f;   // seconds of forward hold before it
};

struct HeroesAsset {
    static constexpr const char* kFile = "heroes.json";
    static constexpr size_t kHeroCount = 4;
    int selectedHero = 0; // selected on a fresh install; owned from the start
    std::array<HeroAsset, kHeroCount> heroes;
    HeroControlsAsset controls;
};

HeroesAsset ReadHeroesAsset(const AssetJson& json);

} // namespace Content
