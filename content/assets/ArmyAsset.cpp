/*
 * Turns the JSON of the army file into one entry per level, checking each entry before it is
 * stored, so a fault anywhere throws and no partly filled asset is returned.
 */
#include "content/assets/ArmyAsset.h"

#include "content/assets/AssetJson.h"

namespace Content {

ArmyAsset ReadArmyAsset(const AssetJson& json) {
    ArmyAsset army;
    const auto& levels = json.Array(json.root(), "levels", ArmyAsset::kMinLevels, 10000);
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string at = "levels[" + std::to_string(i) + "]";
        ArmyLevel level;
        // Choice returns the position in this list, which is stored as it is; reordering the names
        // would change the meaning of ArmyLevel::formation.
        level.formation =
            json.Choice(levels[i], "formation", {"Lines", "Circles", "Triangle"}, at + ".formation");
        const auto& soldiers =
            json.Array(levels[i], "soldiers", 1, ArmyAsset::kFormationPoints, at + ".soldiers");
        for (size_t k = 0; k < soldiers.size(); ++k)
            level.soldiers.push_back(
                json.IntValue(soldiers[k], 1, 9, at + ".soldiers[" + std::to_string(k) + "]"));
        army.levels.push_back(std::move(level));
    }
    return army;
}

} // namespace Content
