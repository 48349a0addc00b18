/*
 * Builds meshes straight from lists of ground and obstacle boxes, with no scene or frames, and
 * puts point, path and ray queries to them. One arena supplies the boxes for the queries that
 * succeed, and its ground height can be shifted to show that results follow it. The last test
 * feeds inputs that leave nothing to walk on and expects a reason and empty answers.
 */
#include "platform/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Platform {
namespace {

// A 40 m square of ground whose top is at `groundTop`, with a 2 m thick wall across the middle
// from z = -5 to z = 5.
NavMeshSource Arena(float groundTop = 0.0f) {
    NavMeshSource source;
    // Boxes are given by centre and full size, so a 1 m thick slab centred 0.5 m below groundTop
    // has its upper face exactly at groundTop.
    source.ground.push_back({glm::vec3(0, groundTop - 0.5f, 0), glm::vec3(40, 1, 40)});
    source.obstacles.push_back({glm::vec3(0, groundTop + 1, 0), glm::vec3(2, 2, 10)});
    return source;
}

float Length(const std::vector<glm::vec3>& corners) {
    float sum = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i)
        sum += glm::length(corners[i] - corners[i - 1]);
    return sum;
}

TEST(NavMeshTest, SurfaceLiesOnTheGroundWhateverItsHeight) {
    for (float top : {0.0f, 0.37f, -1.0f, 12.25f}) {
        SCOPED_TRACE(top);
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(Arena(top), {}));
        // The probes start above, below and level with the ground, all clear of the wall (the last
        // is at z = 8, past its end at 5), so only y may change.
        for (const glm::vec3 probe : {glm::vec3(-10, 3, 7), glm::vec3(15, -2, -15), glm::vec3(0, 0, 8)}) {
            const auto point = mesh.NearestPoint(probe + glm::vec3(0, top, 0));
            ASSERT_TRUE(point.has_value());
            EXPECT_NEAR(point->y, top, 1e-3f);
            EXPECT_NEAR(point->x, probe.x, 1e-3f);
            EXPECT_NEAR(point->z, probe.z, 1e-3f);
        }
    }
}

TEST(NavMeshTest, PathsGoRoundObstaclesAndRaysStopAtThem) {
    NavMesh mesh;
    NavBuildSettings settings;
    settings.agentRadius = 0.5f;
    ASSERT_TRUE(mesh.Build(Arena(), settings));

    std::vector<glm::vec3> corners;
    ASSERT_EQ(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, corners), NavPathStatus::Complete);
    // The detour touches z = 5.5, the wall's half length plus the radius: 2 * hypot(6, 5.5) is
    // about 16.3 m, against 12 m straight through.
    EXPECT_GT(Length(corners), 2.0f * std::hypot(6.0f, 5.5f) - 0.5f); // round an end of the wall
    EXPECT_NEAR(glm::length(corners.back() - glm::vec3(6, 0, 0)), 0.0f, 1e-3f);

    const auto hit = mesh.Raycast({-6, 0, 0}, {6, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, -1.5f, 0.15f); // the wall's face, an agent radius out
    // The normal points back toward the ray's start, so it is negative in x here.
    EXPECT_LT(hit->normal.x, -0.9f);
    EXPECT_FALSE(mesh.Raycast({-6, 0, 8}, {6, 0, 8}).has_value()); // past the end of the wall
}

TEST(NavMeshTest, NothingWalkableGivesAReasonAndEmptyQueries) {
    struct Case {
        const char* name;
        NavMeshSource source;
        NavBuildSettings settings;
    };
    NavBuildSettings zeroCells;
    zeroCells.cellSize = 0.0f;
    NavBuildSettings tinyCells;
    tinyCells.cellSize = 0.001f;
    NavBuildSettings wideAgent;
    // No point of the 4 m square is more than 2 m from an edge, so a 3 m radius leaves no room to
    // stand.
    wideAgent.agentRadius = 3.0f;
    NavMeshSource narrow;
    narrow.ground.push_back({glm::vec3(0, -0.5f, 0), glm::vec3(4, 1, 4)});
    NavMeshSource steep;
    steep.ground.push_back(
        {glm::vec3(0), glm::vec3(20, 0.2f, 20), glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0))});
    const Case cases[] = {
        {"no ground", NavMeshSource{}, {}},
        {"zero cell size", Arena(), zeroCells},
        {"cells too small for the ground", Arena(), tinyCells},
        {"agent wider than the ground", narrow, wideAgent},
        {"ground too steep", steep, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMesh mesh;
        std::string error;
        EXPECT_FALSE(mesh.Build(c.source, c.settings, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(mesh.NearestPoint({0, 0, 0}).has_value());
        std::vector<glm::vec3> corners;
        EXPECT_EQ(mesh.FindPath({0, 0, 0}, {1, 0, 0}, corners), NavPathStatus::None);
    }
}

} // namespace
} // namespace Platform
