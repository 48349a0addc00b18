#pragma once
// army.json: the enemy army of every level, in order: its formation and its soldiers' levels.

#include <vector>

namespace Content {

class AssetJson;

struct ArmyLevel {
    int formation = 0;         // Lines 0, Circles 1, Triangle 2
    std::vector<int> soldiers; // levels, in placement order
};

struct ArmyAsset {
    static constexpr const char* kFile = "army.json";
    // Every formation has this many placement points.
    static constexpr int kFormationPoints = 15;
    // After the last level the armies go round from index 15, so there must be more.
    static constexpr int kMinLevels = 16;
    std::vector<ArmyLevel> levels;
};

ArmyAsset ReadArmyAsset(const AssetJson& json);

} // namespace Content
