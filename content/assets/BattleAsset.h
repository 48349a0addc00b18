#pragma once
// battle.json: the battle soldiers' strength by level (the same on both sides), their AI and
// movement, and the hit points of the hero until the hero's stats take over.

#include <array>
#include <cstddef>

namespace Content {

class AssetJson;

struct SoldierStats {
    float health = 20.0f;
    float power = 5.0f;
};

struct BattleAsset {
    static constexpr const char* kFile = "battle.json";
    std::array<SoldierStats, 9> soldiers; // level k at index k - 1
    float attackRange = 1.2f;
    float minTimeAttack = 1.0f;
    float maxTimeAttack = 2.0f;
    float speed = 3.5f;
    float acceleration = 12.0f;
    float stoppingDistance = 0.6f;
    float sensorRadius = 2.5f;
    float heroHealth = 400.0f;

    const SoldierStats& Stats(int level) const { return soldiers[static_cast<std::size_t>(level - 1)]; }
};

BattleAsset ReadBattleAsset(const AssetJson& json);

} // namespace Content
