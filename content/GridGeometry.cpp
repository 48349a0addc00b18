/*
 * Turns a row-major index into a place on the ground plane, centred across the columns.
 */
#include "content/GridGeometry.h"

namespace Content {

namespace {
constexpr float kFormationSpacing = 1.8f;
}

glm::vec3 GridCellPosition(const GridAsset& grid, int index) {
    const int row = index / grid.columns;
    const int col = index % grid.columns;
    return {(static_cast<float>(col) - (grid.columns - 1) * 0.5f) * grid.spacing, 0.0f,
            (static_cast<float>(row) - (grid.rows - 1) * 0.5f) * grid.spacing};
}

// Unlike the merge grid, only x is centred: with five columns, slot 7 is row 1, column 2, at x =
// 0, z = -1.8.
glm::vec3 FormationSlotPosition(const GridAsset& grid, int index) {
    const int row = index / grid.columns;
    const int col = index % grid.columns;
    return {(static_cast<float>(col) - (grid.columns - 1) * 0.5f) * kFormationSpacing, 0.0f,
            -static_cast<float>(row) * kFormationSpacing};
}

} // namespace Content
