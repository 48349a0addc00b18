#pragma once
// soldiers.json: how a soldier of each level looks.

#include <array>
#include <glm/vec3.hpp>

namespace Content {

class AssetJson;

struct SoldierLook {
    glm::vec3 color{1.0f};
    float scale = 1.0f;
};

struct SoldiersAsset {
    static constexpr const char* kFile = "soldiers.json";
    std::array<SoldierLook, 9> levels; // level k at index k - 1

    const SoldierLook& Look(int level) const { return levels[static_cast<size_t>(level - 1)]; }
};

SoldiersAsset ReadSoldiersAsset(const AssetJson& json);

} // namespace Content
