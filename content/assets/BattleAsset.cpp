/*
 * Reads the battle tuning, first the strength of each soldier level and then the single values at
 * the root. LevelList has already checked the order of the levels, so the list index can serve
 * directly as the index into the soldiers array.
 */
#include "content/assets/BattleAsset.h"

#include "content/assets/AssetJson.h"

namespace Content {

BattleAsset ReadBattleAsset(const AssetJson& json) {
    BattleAsset b;
    const auto& levels = json.LevelList("soldiers");
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string at = "soldiers[" + std::to_string(i) + "]";
        b.soldiers[i].health = json.Float(levels[i], "health", 1.0f, 1e7f, at + ".health");
        b.soldiers[i].power = json.Float(levels[i], "power", 0.0f, 1e7f, at + ".power");
    }
    const auto& root = json.root();
    b.attackRange = json.Float(root, "attackRange", 0.1f, 10.0f);
    b.minTimeAttack = json.Float(root, "minTimeAttack", 0.1f, 30.0f);
    // Needs minTimeAttack read first, as it is the lower limit here: with 1.0 there, 0.5 is
    // refused.
    b.maxTimeAttack = json.Float(root, "maxTimeAttack", b.minTimeAttack, 30.0f);
    b.speed = json.Float(root, "speed", 0.1f, 50.0f);
    b.acceleration = json.Float(root, "acceleration", 0.1f, 500.0f);
    b.stoppingDistance = json.Float(root, "stoppingDistance", 0.0f, 5.0f);
    b.sensorRadius = json.Float(root, "sensorRadius", 0.1f, 20.0f);
    b.heroHealth = json.Float(root, "heroHealth", 1.0f, 1e9f);
    return b;
}

} // namespace Content
