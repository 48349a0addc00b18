#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace Platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRadius = 0.5f;

float Flat(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Standing agents, packed as a melee stands, on open ground: each is sent to where it stands, as a
// fighter renews its destination to its own place every frame.
class NavCrowdTest : public ::testing::Test {
protected:
    void SetUp() override {
        NavMeshSource source;
        source.ground.push_back({glm::vec3(0, -0.5f, 0), glm::vec3(40, 1, 40)});
        NavBuildSettings settings;
        settings.agentRadius = kRadius;
        ASSERT_TRUE(mesh.Build(source, settings));
        crowd.emplace(mesh, 16);
        for (int row = -1; row <= 1; ++row)
            for (int col = -1; col <= 1; ++col)
                block.push_back(Stand({col * 1.05f, 0, row * 1.05f}));
        far = Stand({15, 0, 15});
    }
    NavAgentId Stand(const glm::vec3& at) {
        NavAgentParams params;
        params.radius = kRadius;
        const NavAgentId id = crowd->Add(at, params);
        EXPECT_NE(id, 0u);
        return id;
    }
    // Frames in which every standing agent renews its destination to where it stands; returns the
    // deepest overlap between any two agents seen after a step.
    float Run(int frames) {
        float deepest = 0.0f;
        for (int f = 0; f < frames; ++f) {
            for (NavAgentId id : block)
                EXPECT_TRUE(crowd->SetDestination(id, crowd->Position(id)));
            EXPECT_TRUE(crowd->SetDestination(far, crowd->Position(far)));
            crowd->Step(kFrame);
            deepest = std::max(deepest, DeepestOverlap());
        }
        return deepest;
    }
    float DeepestOverlap() const {
        std::vector<NavAgentId> all = block;
        all.push_back(far);
        if (walker) all.push_back(walker);
        float deepest = 0.0f;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                deepest =
                    std::max(deepest, 2 * kRadius - Flat(crowd->Position(all[i]), crowd->Position(all[j])));
        return deepest;
    }

    NavMesh mesh;
    std::optional<NavCrowd> crowd;
    std::vector<NavAgentId> block;
    NavAgentId far = 0;
    NavAgentId walker = 0;
};

TEST_F(NavCrowdTest, WalkerThroughAStandingBlockPushesItAsideAndLeavesNoOverlap) {
    Run(120); // the block settles
    const glm::vec3 centre = crowd->Position(block[4]);
    const glm::vec3 farAt = crowd->Position(far);
    const float farRemaining = crowd->RemainingDistance(far);

    NavAgentParams params;
    params.radius = kRadius;
    params.avoidance = false; // ploughs straight through
    walker = crowd->Add({-8, 0, 0.1f}, params);
    ASSERT_NE(walker, 0u);
    ASSERT_TRUE(crowd->SetDestination(walker, {8, 0, 0.1f}));
    const float deepest = Run(600);

    // Those in its way gave way, as standing agents do when walked into.
    EXPECT_GT(Flat(crowd->Position(block[4]), centre), 0.2f);
    EXPECT_LT(deepest, 0.6f * kRadius);
    EXPECT_LT(DeepestOverlap(), 0.02f);
    EXPECT_LT(crowd->RemainingDistance(walker), 0.5f);
    // Nothing came near the lone agent: it stood exactly where it was, its path as it was.
    EXPECT_EQ(crowd->Position(far), farAt);
    EXPECT_EQ(crowd->RemainingDistance(far), farRemaining);
    EXPECT_EQ(crowd->Validate(), "");
}

TEST_F(NavCrowdTest, StandingAgentFollowsANewDestinationAtOnceHeldOrNot) {
    Run(120);
    // Far enough to need a new path, and near enough to stretch the one it has.
    struct Case {
        const char* name;
        glm::vec3 offset;
        bool held;
    };
    for (const Case c :
         {Case{"sent far", {-4, 0, -3}, false}, Case{"nudged while held", {1.2f, 0, 0}, true}}) {
        SCOPED_TRACE(c.name);
        Run(30);
        const glm::vec3 start = crowd->Position(far);
        const glm::vec3 goal = start + c.offset;
        NavAgentParams params = crowd->Params(far);
        params.stopped = c.held;
        crowd->SetParams(far, params);
        Run(30);
        ASSERT_TRUE(crowd->SetDestination(far, goal));
        for (int f = 0; f < 60; ++f)
            crowd->Step(kFrame);
        if (c.held) {
            EXPECT_EQ(crowd->Position(far), start); // held where it stood, its new path known
            EXPECT_NEAR(crowd->RemainingDistance(far), glm::length(c.offset), 0.05f);
            params.stopped = false;
            crowd->SetParams(far, params);
        }
        for (int f = 0; f < 300; ++f)
            crowd->Step(kFrame);
        EXPECT_LT(Flat(crowd->Position(far), goal), 0.1f);
        EXPECT_LT(crowd->RemainingDistance(far), 0.1f);
    }
}

// A followed target moves a little each frame, over level ground, round obstacles and up a ramp.
// The destination the crowd finds over the polygon it had, and the path it stretches to it, must
// be what the mesh's own search and a fresh path would give: the very point, to the bit, and an
// agent that arrives there.
TEST(NavCrowdFollowTest, RenewedDestinationIsTheMeshsNearestPointToTheBit) {
    NavMeshSource source;
    source.ground.push_back({glm::vec3(0, -0.5f, 0), glm::vec3(30, 1, 30)});
    source.ground.push_back({glm::vec3(0, 0.3f, 19), glm::vec3(6, 1, 10),
                             glm::angleAxis(glm::radians(-10.0f), glm::vec3(1, 0, 0))});
    source.obstacles.push_back({glm::vec3(0, 1, 0), glm::vec3(4, 2, 4)});
    source.cylinders.push_back({glm::vec3(8, 0, -6), 1.5f, 2.0f});
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(source, {}));
    ASSERT_GT(mesh.PolygonCount(), 4);
    NavCrowd crowd(mesh, 4);
    const NavAgentId id = crowd.Add({-12, 0, -12}, {});
    ASSERT_NE(id, 0u);

    glm::vec3 at(-12, 0, -12);
    const glm::vec3 stops[] = {{12, 0, -12}, {12, 0, 12}, {0, 1.5f, 21},
                               {0, 0, 12},   {-1, 0, 1},  {-12, 0, 10}};
    bool climbed = false;
    for (const glm::vec3& stop : stops) {
        for (int i = 0; i < 60; ++i) {
            at += (stop - at) * 0.1f;
            ASSERT_TRUE(crowd.SetDestination(id, at));
            const std::optional<glm::vec3> nearest = mesh.NearestPoint(at);
            ASSERT_TRUE(nearest.has_value());
            ASSERT_EQ(crowd.Destination(id), *nearest) << at.x << ", " << at.y << ", " << at.z;
            climbed = climbed || nearest->y > 0.5f;
            crowd.Step(kFrame);
        }
    }
    EXPECT_TRUE(climbed) << "the ramp was not walked";
    for (int f = 0; f < 600; ++f)
        crowd.Step(kFrame);
    EXPECT_LT(Flat(crowd.Position(id), crowd.Destination(id)), 0.1f);
    EXPECT_LT(crowd.RemainingDistance(id), 0.1f);
    EXPECT_EQ(crowd.Validate(), "");
}

} // namespace
} // namespace Platform
