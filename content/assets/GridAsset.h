#pragma once
// grid.json: the merge grid's shape and the roster of a fresh install.

#include <vector>

namespace Content {

class AssetJson;

struct GridAsset {
    static constexpr const char* kFile = "grid.json";
    int columns = 5;
    int rows = 3;
    float spacing = 2.0f;
    std::vector<int> defaultRoster; // one level per cell, 0 for none

    int CellCount() const { return columns * rows; }
};

GridAsset ReadGridAsset(const AssetJson& json);

} // namespace Content
