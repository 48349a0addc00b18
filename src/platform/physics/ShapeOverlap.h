#pragma once
// Shapes in world space and yes/no overlap tests between them. Every test is exact for the three
// shapes (box, sphere, capsule); only rounding stands between them and the true answer. Shapes
// that merely touch count as overlapping.

#include "platform/physics/PhysicsWorld.h"

#include <glm/common.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace Platform::PhysicsDetail {

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f}; // world position of the shape's center
    glm::mat3 axes{1.0f};   // world rotation; column i is the shape's local axis i
    glm::vec3 half{0.5f};   // box: half extents
    float radius = 0.5f;    // sphere, capsule
    float halfSegment = 0;  // capsule: half the length of its core segment, along local Y

    glm::vec3 SegmentA() const { return center - axes[1] * halfSegment; }
    glm::vec3 SegmentB() const { return center + axes[1] * halfSegment; }
};

struct Aabb {
    glm::vec3 lo{0.0f}, hi{0.0f};
};

// Inline, as every placement of a volume works them out.
inline Aabb BoundsOf(const WorldShape& s) {
    glm::vec3 extent(0.0f);
    switch (s.kind) {
    case ShapeKind::Box: {
        const glm::mat3 a(glm::abs(s.axes[0]), glm::abs(s.axes[1]), glm::abs(s.axes[2]));
        extent = a * s.half;
        break;
    }
    case ShapeKind::Sphere:
        extent = glm::vec3(s.radius);
        break;
    case ShapeKind::Capsule:
        extent = glm::abs(s.axes[1]) * s.halfSegment + glm::vec3(s.radius);
        break;
    }
    return {s.center - extent, s.center + extent};
}

[[nodiscard]] inline bool BoundsOverlap(const Aabb& a, const Aabb& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

[[nodiscard]] bool ShapesOverlap(const WorldShape& p, const WorldShape& q);

// Whether the segment from `from` by `delta` (fractions 0..maxFraction) meets the box.
[[nodiscard]] bool SegmentHitsBounds(glm::vec3 from, glm::vec3 delta, float maxFraction, const Aabb& box);

} // namespace Platform::PhysicsDetail
