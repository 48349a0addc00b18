/*
 * Reads the grid's shape and then a starting roster that must fit it.
 */
#include "content/assets/GridAsset.h"

#include "content/assets/AssetJson.h"

namespace Content {

GridAsset ReadGridAsset(const AssetJson& json) {
    GridAsset grid;
    grid.columns = json.Int(json.root(), "columns", 1, 8);
    grid.rows = json.Int(json.root(), "rows", 1, 6);
    grid.spacing = json.Float(json.root(), "spacing", 1.0f, 5.0f);
    // Needs columns and rows read already: a grid of 5 by 3 takes exactly 15 roster entries, no
    // more and no fewer.
    const size_t cells = static_cast<size_t>(grid.CellCount());
    const auto& roster = json.Array(json.root(), "defaultRoster", cells, cells);
    for (size_t i = 0; i < roster.size(); ++i)
        grid.defaultRoster.push_back(
            json.IntValue(roster[i], 0, 9, "defaultRoster[" + std::to_string(i) + "]"));
    return grid;
}

} // namespace Content
