// The parts of the front-end that need no window: primitive geometry and the frame clock.

#include "render/FrameTiming.h"
#include "render/MeshBuilder.h"

#include <gtest/gtest.h>

namespace WindowTests {
namespace {

using Platform::Primitive;

// Corners of the box around a primitive in its own space at scale 1.
struct Expected {
    Primitive primitive;
    glm::vec3 min, max;
};

// The sizes the colliders and the game's layout assume.
TEST(PrimitiveMeshes, HaveTheirSizesAndOutwardFrontFaces) {
    const Expected cases[] = {
        {Primitive::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {Primitive::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {Primitive::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {Primitive::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {Primitive::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.primitive));
        const Render::MeshData mesh = Render::BuildMesh(c.primitive);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // Start inverted and huge, so the first vertex replaces both bounds.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const Render::MeshVertex& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            // The hull normal may differ from the vertex normal, but has to lie less than 90
            // degrees from it.
            EXPECT_GT(glm::dot(v.hullNormal, v.normal), 0.0f);
        }
        EXPECT_LT(glm::distance(lo, c.min), 1e-4f);
        EXPECT_LT(glm::distance(hi, c.max), 1e-4f);
        int inward = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const Render::MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const Render::MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const Render::MeshVertex& d = mesh.vertices[mesh.indices[i + 2]];
            // The cross product points to the side from which a, b, d run counter-clockwise, and
            // the vertex normals are taken as the outward side. A triangle with the opposite order
            // gives a negative dot product; one with no area gives 0 and is counted as inward too.
            const glm::vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::dot(cross, a.normal + b.normal + d.normal) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

// Tick takes an absolute time in seconds and returns the step since the last call, limited to
// kMaxFrameStep.
TEST(FrameClock, UsesRealTimeButCapsAStall) {
    Render::FrameClock clock;
    EXPECT_FLOAT_EQ(clock.Tick(100.0), 1.0f / 60.0f); // the first frame has no previous one
    EXPECT_NEAR(clock.Tick(100.025), 0.025f, 1e-6f);
    EXPECT_FLOAT_EQ(clock.Tick(103.0), Render::kMaxFrameStep);
    // The real step stays uncapped and in double precision: 103.0 - 100.025 = 2.975.
    EXPECT_NEAR(clock.lastRealStep(), 2.975, 1e-9);
    clock.Reset(); // back from a pause: the time away does not count
    EXPECT_FLOAT_EQ(clock.Tick(500.0), 1.0f / 60.0f);
}

} // namespace
} // namespace WindowTests
