/*
 * Fills the fixed array of nine looks from the JSON list, entry i becoming level i + 1; the loop
 * relies on LevelList returning no more than nine entries.
 */
#include "content/assets/SoldiersAsset.h"

#include "content/assets/AssetJson.h"

namespace Content {

SoldiersAsset ReadSoldiersAsset(const AssetJson& json) {
    SoldiersAsset soldiers;
    const auto& levels = json.LevelList("levels");
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string at = "levels[" + std::to_string(i) + "]";
        soldiers.levels[i].color = json.Color(levels[i], "color", at + ".color");
        soldiers.levels[i].scale = json.Float(levels[i], "scale", 0.2f, 3.0f, at + ".scale");
    }
    return soldiers;
}

} // namespace Content
