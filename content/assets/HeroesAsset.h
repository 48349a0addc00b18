#pragma once
// heroes.json: the four heroes by hero index. Each hero's start stats (the defaults of its
// saved stats, the same on its store figure and its battle template), whether it is owned from
// the start or its crystal price, and the price and stat lists of its three upgrades.

#include "shared/HeroType.h"

#include <array>
#include <string>
#include <vector>

namespace Content {

class AssetJson;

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
};

struct HeroesAsset {
    static constexpr const char* kFile = "heroes.json";
    static constexpr size_t kHeroCount = 4;
    int selectedHero = 0; // selected on a fresh install; owned from the start
    std::array<HeroAsset, kHeroCount> heroes;
};

HeroesAsset ReadHeroesAsset(const AssetJson& json);

} // namespace Content
