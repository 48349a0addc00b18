#pragma once
// The geometry of the engine's primitives, in the object's own space:
// Box a unit cube, Sphere diameter 1, Capsule height 2 radius 0.5 along Y, Cylinder height 2
// radius 0.5, Plane 10x10 on XZ facing up. Front faces have their vertices in the order whose
// cross product points out of the surface.

#include "platform/view/Rendering.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace Render {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 hullNormal; // averaged over every vertex at this position: the outline pushes along it
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

MeshData BuildMesh(Platform::Primitive primitive);

} // namespace Render
