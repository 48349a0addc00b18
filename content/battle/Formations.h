#pragma once
// Where the two armies stand when a battle begins. The allied army stands on the near half
// of the arena facing +z, the enemy's on the far half facing -z.

#include "content/Assets.h"

#include <glm/glm.hpp>
#include <vector>

namespace Content {

struct Spot {
    glm::vec3 position{0.0f};
    float yaw = 0.0f; // degrees about +y
};

// The placement points of a formation (Lines 0, Circles 1, Triangle 2), kFormationPoints of
// them, the front first.
std::vector<Spot> FormationSpots(int formation);

// The battle place of the roster slot of grid cell `index`: the grid's shape, front row first.
glm::vec3 RosterSlotPosition(int index, const GridTuning& grid);

} // namespace Content
