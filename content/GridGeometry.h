#pragma once
// Where the grid's cells stand, for the scenes that lay them out and for tests and benchmarks
// that need the same places.

#include "content/assets/GridAsset.h"

#include <glm/vec3.hpp>

namespace Content {

// Cell `index` of the merge grid (row-major, row 0 nearest the grid camera), relative to the
// grid's centre: `spacing` apart on both axes.
glm::vec3 GridCellPosition(const GridAsset& grid, int index);

// The army's slot `index` in battle: the grid's shape, centred across, row 0 in front and the
// later rows behind it.
glm::vec3 FormationSlotPosition(const GridAsset& grid, int index);

} // namespace Content
