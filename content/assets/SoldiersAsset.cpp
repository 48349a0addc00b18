#include "content/assets/SoldiersAsset.h"

#include "content/assets/AssetJson.h"

namespace Content {

SoldiersAsset ReadSoldiersAsset(const AssetJson& json) {
    SoldiersAsset soldiers;
    const auto& levels = json.Array(json.root(), "levels", 9, 9);
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string at = "levels[" + std::to_string(i) + "]";
        const int level = json.Int(levels[i], "level", 1, 9, at + ".level");
        if (level != static_cast<int>(i) + 1)
            json.Fail(at + ".level", "levels in order, " + std::to_string(i + 1) + " here");
        soldiers.levels[i].color = json.Color(levels[i], "color", at + ".color");
        soldiers.levels[i].scale = json.Float(levels[i], "scale", 0.2f, 3.0f, at + ".scale");
    }
    return soldiers;
}

} // namespace Content
