#pragma once
// Where the enemy army stands when a battle begins: the placement points of its three
// formations, on the far half of the arena, facing the allies (-z).

#include <glm/vec3.hpp>
#include <vector>

namespace Content {

struct Spot {
    glm::vec3 position{0.0f};
    float yaw = 0.0f; // degrees about +y
};

// The points of a formation (Lines 0, Circles 1, Triangle 2), ArmyAsset::kFormationPoints of
// them, the front first.
std::vector<Spot> FormationSpots(int formation);

} // namespace Content
