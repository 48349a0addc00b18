#include "platform/EngineFixture.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Platform::Testing {
namespace {

float Flat(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A 40 m square arena with its top at y = 0 and a 2 m thick wall across the middle, from
// z = -5 to z = 5, walked through the engine's real frames.
class NavAgentTest : public EngineTest {
protected:
    static constexpr float kRadius = 0.5f;

    void Build(int maxAgents = 8, const std::function<void(Scene&)>& before = nullptr) {
        Load([=, this](Scene& s) {
            if (before) before(s);
            GameObject& arena = s.CreateObject("Arena");
            NavMeshSurface& surface = arena.AddComponent<NavMeshSurface>();
            surface.settings.agentRadius = kRadius;
            surface.maxAgents = maxAgents;
            surface.groundBoxes.push_back({glm::vec3(0, -0.5f, 0), glm::vec3(40, 1, 40)});
            surface.obstacleBoxes.push_back({glm::vec3(0, 1, 0), glm::vec3(2, 2, 10)});
        });
        surface = NavMeshSurface::Of(scene());
        ASSERT_NE(surface, nullptr);
    }
    NavMeshAgent& Spawn(const std::string& name, const glm::vec3& at) {
        GameObject& o = scene().CreateObject(name);
        o.transform.localPosition = at;
        NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
        agent.radius = kRadius;
        return agent;
    }
    // Runs frames until `done` or `seconds` of game time have gone; true when done.
    bool RunUntil(const std::function<bool()>& done, float seconds = 20.0f) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    static bool AtRest(const NavMeshAgent& a) {
        return glm::length(a.velocity()) < 0.01f && !a.pathPending();
    }
    // Inside the wall, grown by an agent's radius less a little for the mesh's rounding.
    static bool InWall(const glm::vec3& p) {
        const float grow = kRadius - 0.15f;
        return std::abs(p.x) < 1.0f + grow && std::abs(p.z) < 5.0f + grow;
    }

    NavMeshSurface* surface = nullptr;
};

TEST_F(NavAgentTest, WalksRoundAnObstacleFacingAheadAndStopsAtItsStoppingDistance) {
    Build();
    NavMeshAgent& agent = Spawn("Walker", {-6, 0, 1});
    agent.stoppingDistance = 0.5f;
    const glm::vec3 goal(6, 0, 0);
    EXPECT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.pathPending());
    Frames(1);
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_GT(agent.remainingDistance(), 2.0f * std::hypot(6.0f, 5.5f) - 1.0f);

    float widest = 0.0f;
    int facingAhead = 0, moving = 0;
    const bool arrived = RunUntil([&] {
        const glm::vec3 p = agent.transform().position();
        EXPECT_FALSE(InWall(p)) << "at " << p.x << ", " << p.z;
        EXPECT_NEAR(p.y, 0.0f, 1e-3f);
        widest = std::max(widest, std::abs(p.z));
        const glm::vec3 v = agent.velocity();
        if (glm::length(v) > 1.0f) {
            ++moving;
            if (glm::dot(agent.transform().forward(), glm::normalize(v)) > 0.9f) ++facingAhead;
        }
        return frame() > 2 && AtRest(agent);
    });
    ASSERT_TRUE(arrived);
    EXPECT_GT(widest, 5.0f); // went round an end of the wall
    const float left = Flat(agent.transform().position(), goal);
    EXPECT_LE(left, agent.stoppingDistance + 0.02f);
    EXPECT_GT(left, agent.stoppingDistance - 0.2f); // braked, did not run on to the point
    EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance + 0.02f);
    EXPECT_GT(facingAhead, moving * 8 / 10);
}

TEST_F(NavAgentTest, AgentsCrossingHeadOnKeepApartAndBothArrive) {
    Build();
    NavMeshAgent& a = Spawn("A", {-8, 0, 10});
    NavMeshAgent& b = Spawn("B", {8, 0, 10});
    EXPECT_TRUE(a.SetDestination({8, 0, 10}));
    EXPECT_TRUE(b.SetDestination({-8, 0, 10}));
    float closest = 1e9f;
    const bool arrived = RunUntil([&] {
        closest = std::min(closest, Flat(a.transform().position(), b.transform().position()));
        return frame() > 2 && AtRest(a) && AtRest(b);
    });
    ASSERT_TRUE(arrived);
    EXPECT_GT(closest, 2.0f * kRadius * 0.9f);
    EXPECT_LT(Flat(a.transform().position(), {8, 0, 10}), 0.1f);
    EXPECT_LT(Flat(b.transform().position(), {-8, 0, 10}), 0.1f);
}

TEST_F(NavAgentTest, DisabledAgentLeavesItsObjectToTweensAndResumesFromWhereItLands) {
    Build();
    NavMeshAgent& agent = Spawn("Thrown", {-8, 0, 10});
    GameObject& object = agent.gameObject();
    const glm::vec3 goal(8, 0, 10);
    EXPECT_TRUE(agent.SetDestination(goal));
    Frames(30);
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(surface->crowd()->count(), 0);
    scene().tweens().Move(object, {0, 2, 6}, 0.5f);
    Frames(40);
    EXPECT_EQ(object.transform.position(), glm::vec3(0, 2, 6)); // the tween alone moved it

    agent.SetEnabled(true); // back on the mesh below where it landed, toward the old goal
    EXPECT_TRUE(agent.isOnNavMesh());
    const glm::vec3 placed = object.transform.position();
    EXPECT_NEAR(placed.y, 0.0f, 1e-3f);
    EXPECT_LT(Flat(placed, {0, 0, 6}), 1e-3f);
    Frames(1);
    EXPECT_LT(Flat(object.transform.position(), placed), agent.speed * kFrame + 1e-3f);
    ASSERT_TRUE(RunUntil([&] { return AtRest(agent); }));
    EXPECT_LT(Flat(object.transform.position(), goal), 0.1f);
}

TEST_F(NavAgentTest, DestroyedAgentFreesItsRoomInTheCrowd) {
    Build(2);
    NavMeshAgent& stays = Spawn("Stays", {-8, 0, 10});
    NavMeshAgent& goes = Spawn("Goes", {-8, 0, -10});
    EXPECT_TRUE(stays.SetDestination({8, 0, 10}));
    Frames(1);
    NavCrowd& crowd = *surface->crowd();
    EXPECT_EQ(crowd.count(), 2);
    scene().Destroy(goes.gameObject());
    Frames(1);
    EXPECT_EQ(crowd.count(), 1);
    Spawn("Next", {8, 0, -10});
    EXPECT_EQ(crowd.count(), 2);
    EXPECT_EQ(crowd.capacity(), 2); // the freed room, not a grown crowd
    Spawn("Third", {0, 0, -15});
    EXPECT_EQ(crowd.count(), 3);
    EXPECT_GE(crowd.capacity(), 3); // grown

    ASSERT_TRUE(RunUntil([&] { return AtRest(stays); }));
    EXPECT_LT(Flat(stays.transform().position(), {8, 0, 10}), 0.1f);
}

// An id of an agent that is gone names nothing, not even the newcomer in its room; a call with it
// stops debug builds and is ignored otherwise.
TEST_F(NavAgentTest, CrowdCallsNamingAGoneAgentStopDebugBuildsAndAreIgnoredOtherwise) {
    Build(2);
    NavCrowd& crowd = *surface->crowd();
    const NavAgentId gone = crowd.Add({0, 0, -15}, NavAgentParams{});
    crowd.Remove(gone);
    const NavAgentId next = crowd.Add({0, 0, -15}, NavAgentParams{});
    EXPECT_NE(next, gone);
    EXPECT_FALSE(crowd.Contains(gone));
    EXPECT_TRUE(crowd.Contains(next));
    EXPECT_DEBUG_DEATH((void)crowd.SetDestination(gone, {8, 0, 10}), "gone or was never");
    EXPECT_DEBUG_DEATH((void)crowd.Warp(gone, {8, 0, 10}), "gone or was never");
    EXPECT_DEBUG_DEATH(crowd.Remove(gone), "gone or was never");
    EXPECT_EQ(crowd.count(), 1);
    EXPECT_FALSE(crowd.HasDestination(next));
    EXPECT_EQ(crowd.Validate(), "");
    crowd.Remove(next);
}

// A followed target moves a little each frame; wherever it goes (over other polygons, into the
// wall, up in the air, off the edge), the destination is the mesh's nearest point to it.
TEST_F(NavAgentTest, DestinationRenewedEveryFrameStaysTheNearestPointOnTheMesh) {
    Build();
    NavMeshAgent& agent = Spawn("Follower", {-15, 0, 15});
    const glm::vec3 stops[] = {{-15, 0, -15}, {15, 0, -15}, {0.6f, 1, 2}, {-10, 25, -10}, {100, 0, 10}};
    glm::vec3 at(-15, 0, 10);
    for (const glm::vec3& stop : stops) {
        for (int i = 0; i < 40; ++i) {
            at += (stop - at) * 0.2f;
            EXPECT_TRUE(agent.SetDestination(at));
            const std::optional<glm::vec3> nearest = surface->mesh().NearestPoint(at);
            ASSERT_TRUE(nearest.has_value());
            ASSERT_LT(glm::distance(agent.destination(), *nearest), 1e-4f)
                << at.x << ", " << at.y << ", " << at.z;
            Frames(1);
        }
    }
}

TEST_F(NavAgentTest, DestinationOffTheMeshLeadsToTheNearestPointOnIt) {
    struct Case {
        const char* name;
        glm::vec3 destination;
        glm::vec3 expected; // within 0.2 m
    };
    const float edge = 20.0f - kRadius;
    const Case cases[] = {
        {"beyond the edge", {100, 0, 10}, {edge, 0, 10}},
        {"in the air", {-10, 25, -10}, {-10, 0, -10}},
        {"inside the wall", {0.6f, 1, 2}, {1.0f + kRadius, 0, 2}},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent& agent = Spawn(c.name, {-15, 0, 15});
        EXPECT_TRUE(agent.SetDestination(c.destination));
        EXPECT_LT(Flat(agent.destination(), c.expected), 0.2f);
        ASSERT_TRUE(RunUntil([&] { return frame() > 2 && AtRest(agent); }));
        EXPECT_LT(Flat(agent.transform().position(), c.expected), 0.2f);
        EXPECT_NEAR(agent.transform().position().y, 0.0f, 1e-3f);
        scene().Destroy(agent.gameObject());
        Frames(1);
    }
}

TEST_F(NavAgentTest, FollowsATargetWhoseDestinationIsRenewedEveryFrame) {
    Build();
    NavMeshAgent& agent = Spawn("Follower", {-10, 0, 0});
    agent.stoppingDistance = 1.0f;
    GameObject& target = scene().CreateObject("Target");
    target.transform.localPosition = {8, 0, -12};
    // The target walks along the far side of the wall; the follower renews its goal each frame.
    AddRecorder(target, "Target").onUpdate = [&](Recorder& r) {
        r.transform().localPosition.z = std::min(12.0f, r.transform().localPosition.z + 1.5f * kFrame);
        EXPECT_TRUE(agent.SetDestination(r.transform().position()));
    };
    // It keeps up while the target walks (a moving goal costs the braking room v^2 / 2a more)...
    Frames(10 * 60);
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        EXPECT_FALSE(InWall(agent.transform().position()));
        EXPECT_LT(Flat(agent.transform().position(), target.transform.position()),
                  agent.stoppingDistance + 0.3f);
    }
    // ...and halts at its stopping distance once the target stands at the end of its walk.
    Frames(6 * 60);
    ASSERT_TRUE(RunUntil([&] { return AtRest(agent); }));
    const float left = Flat(agent.transform().position(), target.transform.position());
    EXPECT_LE(left, agent.stoppingDistance + 0.02f);
    EXPECT_GT(left, agent.stoppingDistance - 0.2f);
}

TEST_F(NavAgentTest, AgentsMadeBeforeTheSurfaceAndObjectsMovedByCodeJoinIt) {
    NavMeshAgent* early = nullptr;
    Build(8, [&](Scene& s) {
        GameObject& o = s.CreateObject("Early");
        o.transform.localPosition = {-8, 3, -10};
        early = &o.AddComponent<NavMeshAgent>();
        EXPECT_FALSE(early->SetDestination({8, 0, -10})) << "no surface yet: the destination waits for it";
    });
    EXPECT_TRUE(early->isOnNavMesh());
    EXPECT_NEAR(early->transform().position().y, 0.0f, 1e-3f);
    Frames(30);
    early->transform().SetPosition({-8, 0, 10}); // code puts the object elsewhere
    Frames(1);
    EXPECT_LT(Flat(early->transform().position(), {-8, 0, 10}), 0.2f);
    ASSERT_TRUE(RunUntil([&] { return AtRest(*early); }));
    EXPECT_LT(Flat(early->transform().position(), {8, 0, -10}), 0.1f);
}

} // namespace
} // namespace Platform::Testing
