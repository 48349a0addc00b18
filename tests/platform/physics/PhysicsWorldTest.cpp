/*
 * Drives a PhysicsWorld directly, without scenes or components, and checks its events, queries and
 * motion. Bodies go in as descriptions with a pose and come back as ids; a test moves or switches
 * them by id, steps the world and reads Events, which holds the last step's results alone. An
 * event names the pair as a and b, with the body added first as a, and its phase is Enter, Stay or
 * Exit. Expected values come from geometry worked out by hand or, for the crowds, from comparing
 * the shapes pairwise. Steps made through StepAndCheck also ask the world to validate itself.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>

namespace Platform {
namespace {

using Phase = ContactEvent::Phase;

// Fifty steps make one second; the distances and times expected below are worked out from that.
constexpr float kDt = 0.02f;
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// size is the full edge length: a box of 2 reaches 1 from its centre, which the expected distances
// below build on.
BodyDesc Box(glm::vec3 size, BodyKind kind, bool trigger = false, int layer = 0) {
    BodyDesc d;
    d.shape.kind = ShapeKind::Box;
    d.shape.size = size;
    d.body = kind;
    d.isTrigger = trigger;
    d.layer = layer;
    return d;
}

BodyDesc Sphere(float radius, BodyKind kind, bool trigger = false, int layer = 0) {
    BodyDesc d = Box(glm::vec3(1.0f), kind, trigger, layer);
    d.shape.kind = ShapeKind::Sphere;
    d.shape.radius = radius;
    return d;
}

// height is the whole length along Y with both round ends: radius 0.5 and height 2 reach y = 1 and
// leave a straight part of 1.
BodyDesc Capsule(float radius, float height, BodyKind kind, bool trigger = false, int layer = 0) {
    BodyDesc d = Box(glm::vec3(1.0f), kind, trigger, layer);
    d.shape.kind = ShapeKind::Capsule;
    d.shape.radius = radius;
    d.shape.height = height;
    return d;
}

glm::quat Turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// One step, after which the world's own records of its bodies must agree.
void StepAndCheck(PhysicsWorld& world, float dt) {
    world.Step(dt);
    EXPECT_EQ(world.Validate(), "");
}

// Phases of the last step's events for the pair, in order.
std::vector<Phase> PhasesOf(const PhysicsWorld& world, BodyId x, BodyId y) {
    // Either order of the ids matches. Comparing the result with a single phase also proves that
    // the pair was reported once, and an empty result means it was not reported.
    std::vector<Phase> phases;
    for (const ContactEvent& e : world.Events())
        if ((e.a == x && e.b == y) || (e.a == y && e.b == x)) phases.push_back(e.phase);
    return phases;
}

// Gives each test a fresh world and shortens calls for bodies without rotation. Tests with a table
// of independent cases build a world for each, so no body or pair carries over.
class PhysicsWorldTest : public ::testing::Test {
protected:
    BodyId Add(const BodyDesc& desc, glm::vec3 position) { return world.Add(desc, position, kNoRotation); }
    void Move(BodyId id, glm::vec3 position) { world.SetPose(id, position, kNoRotation); }

    std::vector<Phase> PairPhases(BodyId x, BodyId y) const { return PhasesOf(world, x, y); }

    PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, KinematicSweptThroughTriggerEntersOnceStaysThenExitsOnce) {
    const BodyId trigger = Add(Box(glm::vec3(2.0f), BodyKind::None, true), glm::vec3(0.0f));
    const BodyId mover = Add(Sphere(0.5f, BodyKind::Kinematic), glm::vec3(-5.0f, -5.0f, 0.0f));
    // The sphere runs along the diagonal, so near the box corners the bounds overlap well before the
    // shapes do; only real penetration counts.
    auto penetrates = [](float t) {
        // Distance from the sphere's centre to the box edge at (1, 1) against its radius. At t =
        // 1.05 it is 0.07, inside; at t = 1.4 it is 0.57, outside, though the bounds still overlap
        // because 1.4 - 0.5 is below 1.
        return std::abs(t) <= 1.0f || std::sqrt(2.0f) * (std::abs(t) - 1.0f) < 0.5f;
    };

    bool wasInside = false;
    int enters = 0, exits = 0;
    for (int i = 0; i <= 28; ++i) {
        // Runs from -4.9 to 4.9. The samples from -1.05 to 1.05 lie inside and ±1.4 are the ones
        // where only the bounds meet.
        const float t = -4.9f + 0.35f * static_cast<float>(i);
        Move(mover, glm::vec3(t, t, 0.0f));
        StepAndCheck(world, kDt);
        const bool inside = penetrates(t);
        std::vector<Phase> expected;
        if (inside)
            expected.push_back(wasInside ? Phase::Stay : Phase::Enter);
        else if (wasInside)
            expected.push_back(Phase::Exit);
        ASSERT_EQ(PairPhases(trigger, mover), expected) << "t = " << t;
        for (const ContactEvent& e : world.Events()) {
            EXPECT_EQ(e.a, trigger);
            EXPECT_EQ(e.b, mover);
            EXPECT_TRUE(e.trigger);
        }
        enters += inside && !wasInside;
        exits += !inside && wasInside;
        wasInside = inside;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

// A pair with a trigger in it reports once either side is kinematic or dynamic; a pair of solids
// needs a dynamic side. A static body counts no more than a collider without a body.
TEST_F(PhysicsWorldTest, WhichPairsReportEvents) {
    struct Case {
        const char* name;
        BodyKind kindA;
        bool triggerA;
        BodyKind kindB;
        bool triggerB;
        bool reports;
    };
    const Case cases[] = {
        {"collider vs trigger", BodyKind::None, false, BodyKind::None, true, false},
        {"static body vs trigger", BodyKind::Static, false, BodyKind::None, true, false},
        {"kinematic vs trigger", BodyKind::Kinematic, false, BodyKind::None, true, true},
        {"dynamic vs trigger", BodyKind::Dynamic, false, BodyKind::Static, true, true},
        {"kinematic trigger vs kinematic trigger", BodyKind::Kinematic, true, BodyKind::Kinematic, true,
         true},
        {"kinematic vs collider", BodyKind::Kinematic, false, BodyKind::None, false, false},
        {"dynamic vs collider", BodyKind::Dynamic, false, BodyKind::None, false, true},
        {"dynamic vs kinematic", BodyKind::Dynamic, false, BodyKind::Kinematic, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyDesc a = Box(glm::vec3(1.0f), c.kindA, c.triggerA);
        a.useGravity = false;
        const BodyId idA = w.Add(a, glm::vec3(0.0f), kNoRotation);
        // The larger box spans -0.7 to 1.3 along x and holds the smaller one whole, so every case
        // overlaps and only the kinds decide.
        const BodyId idB =
            w.Add(Box(glm::vec3(2.0f), c.kindB, c.triggerB), glm::vec3(0.3f, 0.0f, 0.0f), kNoRotation);
        StepAndCheck(w, kDt);
        if (c.reports) {
            ASSERT_EQ(w.Events().size(), 1u);
            EXPECT_EQ(w.Events()[0].phase, Phase::Enter);
            EXPECT_EQ(w.Events()[0].a, idA);
            EXPECT_EQ(w.Events()[0].b, idB);
            EXPECT_EQ(w.Events()[0].trigger, c.triggerA || c.triggerB);
        } else {
            EXPECT_TRUE(w.Events().empty());
        }
    }
}

TEST_F(PhysicsWorldTest, DisabledBodyExitsOnceAndDisappearsFromQueries) {
    const BodyId trigger = Add(Box(glm::vec3(2.0f), BodyKind::None, true), glm::vec3(0.0f));
    const BodyId mover = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic), glm::vec3(0.0f));
    StepAndCheck(world, kDt);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Stay});

    world.SetEnabled(mover, false);
    EXPECT_FALSE(world.IsEnabled(mover));
    // The bodies still overlap, so this Exit comes from the switch alone.
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Exit});
    for (int i = 0; i < 3; ++i) {
        // Up to 0.2 off the centre is still inside the trigger, so a disabled body that kept
        // pairing would show here.
        Move(mover, glm::vec3(0.1f * static_cast<float>(i), 0.0f, 0.0f));
        StepAndCheck(world, kDt);
        EXPECT_TRUE(world.Events().empty());
    }
    EXPECT_TRUE(world.OverlapSphere(glm::vec3(0.0f), 3.0f, ~0u, true) == std::vector<BodyId>{trigger});
    EXPECT_FALSE(world.Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), 10.0f).has_value());
    EXPECT_FALSE(world.SphereCast(glm::vec3(0.0f, 5.0f, 0.0f), 0.2f, glm::vec3(0, -1, 0), 10.0f).has_value());

    world.SetEnabled(mover, true);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Enter});
    EXPECT_EQ(world.Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), 10.0f)->body, mover);
}

TEST_F(PhysicsWorldTest, RemovedBodyNeverAppearsInLaterEvents) {
    const BodyId trigger = Add(Box(glm::vec3(2.0f), BodyKind::None, true), glm::vec3(0.0f));
    const BodyId mover = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic), glm::vec3(0.0f));
    const BodyId other = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic), glm::vec3(0.2f, 0.0f, 0.0f));
    StepAndCheck(world, kDt);
    ASSERT_EQ(world.Events().size(), 2u);

    world.Remove(mover);
    EXPECT_FALSE(world.Contains(mover));
    // Removal, unlike disabling, gives no Exit: the one event left is the other pair's Stay.
    for (int i = 0; i < 2; ++i) {
        StepAndCheck(world, kDt);
        ASSERT_EQ(world.Events().size(), 1u);
        EXPECT_EQ(PairPhases(trigger, other), std::vector<Phase>{Phase::Stay});
    }
}

TEST_F(PhysicsWorldTest, LayerMatrixBlocksEventsAndCollisions) {
    EXPECT_TRUE(world.LayersCollide(3, 5));
    // Set with the layers swapped against the query above, as the matrix has to be symmetric; a
    // layer's pairing with itself is a separate entry.
    world.SetLayerCollision(5, 3, false);
    EXPECT_FALSE(world.LayersCollide(3, 5));
    EXPECT_FALSE(world.LayersCollide(5, 3));
    EXPECT_TRUE(world.LayersCollide(3, 3));

    const BodyId trigger = Add(Box(glm::vec3(2.0f), BodyKind::None, true, 3), glm::vec3(0.0f));
    const BodyId mover = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic, false, 5), glm::vec3(0.0f));
    StepAndCheck(world, kDt);
    EXPECT_TRUE(world.Events().empty());

    // Neither body moves from here to the Exit below, so the change of the matrix has to form and
    // end the pair by itself.
    world.SetLayerCollision(3, 5, true);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Enter});
    world.SetLayerCollision(3, 5, false);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Exit});

    // Bodies on layers that do not collide pass through each other.
    Add(Box(glm::vec3(10.0f, 1.0f, 10.0f), BodyKind::None, false, 3), glm::vec3(0.0f, -3.0f, 0.0f));
    // The slab's top is at -2.5 and would stop the ball at -2; falling freely for a second takes
    // it about 4.9 m down, past -4.
    const BodyId ball = Add(Sphere(0.5f, BodyKind::Dynamic, false, 5), glm::vec3(0.0f, -1.0f, 0.0f));
    for (int i = 0; i < 50; ++i)
        StepAndCheck(world, kDt);
    EXPECT_LT(world.Position(ball).y, -4.0f);
}

TEST_F(PhysicsWorldTest, TwoTriggersEnteredInOneStepBothEnterInPairOrder) {
    const BodyId left = Add(Box(glm::vec3(1.0f), BodyKind::None, true), glm::vec3(-0.4f, 0.0f, 0.0f));
    const BodyId right = Add(Box(glm::vec3(1.0f), BodyKind::None, true), glm::vec3(0.4f, 0.0f, 0.0f));
    const BodyId mover = Add(Box(glm::vec3(0.5f), BodyKind::Kinematic), glm::vec3(0.0f, 10.0f, 0.0f));
    // The triggers overlap each other between x -0.1 and 0.1, but neither has a body, so they
    // report nothing.
    StepAndCheck(world, kDt);
    EXPECT_TRUE(world.Events().empty());

    Move(mover, glm::vec3(0.0f));
    StepAndCheck(world, kDt);
    ASSERT_EQ(world.Events().size(), 2u);
    EXPECT_EQ(world.Events()[0].phase, Phase::Enter);
    EXPECT_EQ(world.Events()[0].a, left);
    EXPECT_EQ(world.Events()[0].b, mover);
    EXPECT_EQ(world.Events()[1].phase, Phase::Enter);
    EXPECT_EQ(world.Events()[1].a, right);
    EXPECT_EQ(world.Events()[1].b, mover);
}

// The floor's top is at 0.5, so the ball rests with its centre at 1. The orders vary which body
// was added first or switched on last; a, b and the sign of the normal have to follow the age
// alone.
TEST_F(PhysicsWorldTest, FallingSphereLandsOnFloorWithNormalTowardTheSphere) {
    enum class Order { SphereFirst, FloorFirst, FloorReenabled };
    for (Order order : {Order::SphereFirst, Order::FloorFirst, Order::FloorReenabled}) {
        SCOPED_TRACE(static_cast<int>(order));
        PhysicsWorld w;
        const BodyDesc floorDesc = Box(glm::vec3(10.0f, 1.0f, 10.0f), BodyKind::None);
        const BodyDesc ballDesc = Sphere(0.5f, BodyKind::Dynamic);
        BodyId ball = 0, floor = 0;
        if (order == Order::SphereFirst) ball = w.Add(ballDesc, glm::vec3(0, 3, 0), kNoRotation);
        floor = w.Add(floorDesc, glm::vec3(0.0f), kNoRotation);
        if (order != Order::SphereFirst) ball = w.Add(ballDesc, glm::vec3(0, 3, 0), kNoRotation);
        if (order == Order::FloorReenabled) {
            // Bullet now sees the floor as the newer object; ids must not follow.
            w.SetEnabled(floor, false);
            w.SetEnabled(floor, true);
        }

        int steps = 0;
        while (w.Events().empty() && steps < 200) {
            StepAndCheck(w, kDt);
            ++steps;
        }
        ASSERT_EQ(w.Events().size(), 1u);
        const ContactEvent& enter = w.Events()[0];
        EXPECT_EQ(enter.phase, Phase::Enter);
        EXPECT_FALSE(enter.trigger);
        // No slot has been reused in this world, so the older body also has the smaller id.
        EXPECT_EQ(enter.a, std::min(ball, floor));
        // Reported from b toward a; seen from the floor it points up.
        const glm::vec3 up = enter.a == ball ? enter.normal : -enter.normal;
        EXPECT_NEAR(up.y, 1.0f, 1e-3f);
        EXPECT_NEAR(w.Position(ball).y, 1.0f, 0.1f);
        // Falling 2 m takes about 0.64 s.
        EXPECT_NEAR(static_cast<float>(steps) * kDt, 0.64f, 0.06f);

        // A resting sphere keeps touching: Stay every step, no Exit/Enter flicker, also once asleep.
        for (int i = 0; i < 150; ++i) {
            StepAndCheck(w, kDt);
            ASSERT_EQ(PhasesOf(w, ball, floor), std::vector<Phase>{Phase::Stay}) << "step " << i;
        }
        EXPECT_NEAR(w.Position(ball).y, 1.0f, 0.02f);
        EXPECT_NEAR(w.Velocity(ball).y, 0.0f, 0.05f);

        // The sphere is asleep by now; a trigger placed around it still notices it.
        const BodyId zone =
            w.Add(Box(glm::vec3(2.0f), BodyKind::None, true), glm::vec3(0, 1, 0), kNoRotation);
        StepAndCheck(w, kDt);
        EXPECT_EQ(PhasesOf(w, zone, ball), std::vector<Phase>{Phase::Enter});
        StepAndCheck(w, kDt);
        EXPECT_EQ(PhasesOf(w, zone, ball), std::vector<Phase>{Phase::Stay});
        w.Remove(zone);

        // Taking the floor away wakes the sphere and it falls again.
        w.Remove(floor);
        // The floor's removal gives no Exit, so the list is empty. Eleven steps, 0.22 s, then drop
        // the ball about 0.25 m from 1, below 0.9.
        StepAndCheck(w, kDt);
        EXPECT_TRUE(w.Events().empty());
        for (int i = 0; i < 10; ++i)
            StepAndCheck(w, kDt);
        EXPECT_LT(w.Position(ball).y, 0.9f);
    }
}

TEST_F(PhysicsWorldTest, KinematicBodyPushesDynamicBody) {
    BodyDesc crateDesc = Box(glm::vec3(1.0f), BodyKind::Dynamic);
    crateDesc.useGravity = false;
    const BodyId crate = Add(crateDesc, glm::vec3(2.0f, 0.0f, 0.0f));
    const BodyId pusher = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic), glm::vec3(0.0f));
    for (int i = 1; i <= 50; ++i) {
        Move(pusher, glm::vec3(0.05f * static_cast<float>(i), 0.0f, 0.0f));
        StepAndCheck(world, kDt);
    }
    EXPECT_FLOAT_EQ(world.Position(pusher).x, 2.5f);
    EXPECT_GT(world.Position(crate).x, 3.3f);
    EXPECT_GT(world.Velocity(crate).x, 0.5f);
}

TEST_F(PhysicsWorldTest, RigidBodyControls) {
    BodyDesc d = Sphere(0.5f, BodyKind::Dynamic);
    d.useGravity = false;
    const BodyId ball = Add(d, glm::vec3(0.0f));
    world.SetVelocity(ball, glm::vec3(1.0f, 0.0f, 0.0f));
    world.AddVelocityChange(ball, glm::vec3(0.0f, 0.0f, 2.0f));
    world.AddImpulse(ball, glm::vec3(0.0f, 3.0f, 0.0f)); // mass 1
    StepAndCheck(world, kDt);
    EXPECT_NEAR(glm::length(world.Velocity(ball) - glm::vec3(1, 3, 2)), 0.0f, 1e-4f);

    world.SetUseGravity(ball, true);
    StepAndCheck(world, kDt);
    EXPECT_NEAR(world.Velocity(ball).y, 3.0f - 9.81f * kDt, 1e-3f);

    world.SetKinematic(ball, true);
    const glm::vec3 frozen = world.Position(ball);
    for (int i = 0; i < 5; ++i)
        StepAndCheck(world, kDt);
    EXPECT_EQ(world.Position(ball), frozen);
    world.SetKinematic(ball, false);
    StepAndCheck(world, kDt);
    // The ball was rising at about 2.8 m/s when it was made kinematic. Lying lower after a single
    // step shows that this speed did not come back with the dynamic state.
    EXPECT_LT(world.Position(ball).y, frozen.y);
}

TEST_F(PhysicsWorldTest, RaycastFindsNearestAndSkipsTriggersUnlessAsked) {
    const BodyId trigger = Add(Box(glm::vec3(1.0f), BodyKind::None, true), glm::vec3(1.5f, 0.0f, 0.0f));
    const BodyId near = Add(Box(glm::vec3(1.0f), BodyKind::None, false, 2), glm::vec3(3.0f, 0.0f, 0.0f));
    const BodyId far = Add(Box(glm::vec3(1.0f), BodyKind::Static), glm::vec3(6.0f, 0.0f, 0.0f));
    const glm::vec3 origin(0.0f);
    const glm::vec3 dir(2.0f, 0.0f, 0.0f); // need not be unit length

    // Distances are in metres along the ray and not in multiples of dir: the near box starts at 3
    // - 0.5 = 2.5, although dir is 2 long.
    auto hit = world.Raycast(origin, dir, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, near);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);

    EXPECT_EQ(world.Raycast(origin, dir, 100.0f, ~0u, true)->body, trigger);
    // Masking out layer 2 hides the near box, so the ray goes on to the far one at 6 - 0.5 = 5.5.
    EXPECT_EQ(world.Raycast(origin, dir, 100.0f, ~(1u << 2))->body, far);
    EXPECT_NEAR(world.Raycast(origin, dir, 100.0f, ~(1u << 2))->distance, 5.5f, 1e-3f);
    EXPECT_FALSE(world.Raycast(origin, dir, 2.4f).has_value());
    EXPECT_FALSE(world.Raycast(origin, -dir, 100.0f, ~0u, true).has_value());
}

TEST_F(PhysicsWorldTest, OverlapSphereHonoursLayerMaskTriggersAndRealShapes) {
    const BodyId a = Add(Box(glm::vec3(1.0f), BodyKind::None, false, 1), glm::vec3(0.0f));
    // Its near side is at 1.2 - 0.5 = 0.7, within the probe's 0.9, as is the trigger's face at
    // -0.7 on the other side.
    const BodyId b = Add(Sphere(0.5f, BodyKind::Dynamic, false, 4), glm::vec3(1.2f, 0.0f, 0.0f));
    const BodyId t = Add(Box(glm::vec3(1.0f), BodyKind::None, true, 1), glm::vec3(-1.2f, 0.0f, 0.0f));
    // Its bounds reach into the probe, its shape does not.
    Add(Box(glm::vec3(1.0f), BodyKind::None, false, 1), glm::vec3(1.3f, 1.3f, 0.0f));
    // The corner box added last starts at 0.8 on both axes, within 0.9 on each, but its corner is
    // sqrt(0.8² + 0.8²) = 1.13 away.
    const glm::vec3 c(0.0f);

    // Results are compared as ordered lists, so they have to come in the order the bodies were
    // added.
    EXPECT_EQ(world.OverlapSphere(c, 0.9f), (std::vector<BodyId>{a, b}));
    EXPECT_EQ(world.OverlapSphere(c, 0.9f, ~0u, true), (std::vector<BodyId>{a, b, t}));
    EXPECT_EQ(world.OverlapSphere(c, 0.9f, 1u << 4), (std::vector<BodyId>{b}));
    EXPECT_EQ(world.OverlapSphere(c, 0.9f, 1u << 1, true), (std::vector<BodyId>{a, t}));
    EXPECT_TRUE(world.OverlapSphere(c, 0.9f, 1u << 7, true).empty());
}

TEST_F(PhysicsWorldTest, SphereCastSweepsTheWholeSphere) {
    const BodyId trigger = Add(Box(glm::vec3(1.0f), BodyKind::None, true), glm::vec3(1.5f, 0.0f, 0.0f));
    // Its lower edge sits 0.4 above the path: a ray misses it, a sphere of radius 0.5 clips the edge.
    const BodyId ledge = Add(Box(glm::vec3(1.0f), BodyKind::None), glm::vec3(3.0f, 0.9f, 0.0f));
    const glm::vec3 origin(0.0f), dir(1.0f, 0.0f, 0.0f);

    EXPECT_FALSE(world.Raycast(origin, dir, 10.0f).has_value());
    // The sphere meets the edge at (2.5, 0.4) when its centre is sqrt(0.5² - 0.4²) = 0.3 short of
    // it, at 2.2; the normal points from the edge to the centre, (-0.3, -0.4) / 0.5.
    auto hit = world.SphereCast(origin, 0.5f, dir, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, ledge);
    // Bullet's sweep is a little loose on edges.
    EXPECT_NEAR(hit->distance, 2.2f, 0.05f);
    EXPECT_NEAR(glm::length(hit->normal - glm::vec3(-0.6f, -0.8f, 0.0f)), 0.0f, 0.05f);
    // A radius of 0.3 passes below the edge at 0.4, and a limit of 2.1 ends the larger sweep
    // before 2.2.
    EXPECT_FALSE(world.SphereCast(origin, 0.3f, dir, 10.0f).has_value());
    EXPECT_FALSE(world.SphereCast(origin, 0.5f, dir, 2.1f).has_value());
    EXPECT_EQ(world.SphereCast(origin, 0.5f, dir, 10.0f, ~0u, true)->body, trigger);

    // Now the path runs into the box's flat face: the centre stops at 2.5 - 0.5 = 2, while the
    // reported point lies on the face at 2.5.
    Move(ledge, glm::vec3(3.0f, 0.3f, 0.0f));
    hit = world.SphereCast(origin, 0.5f, dir, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 2.0f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
}

// Scale acts on the centre offset as well as on the shape. Box: centre 0.5 · 2 = 1 plus half of 2
// · 2 gives 3. Sphere: centre 1 · 3 plus radius 0.5 times the largest axis, 3, gives 4.5. Capsule:
// half of 2 · 3 gives 3. The thin capsule would be 0.5 high, less than its two caps, so it ends as
// a sphere of radius 0.5.
TEST_F(PhysicsWorldTest, ScaleAndCenterShapeTheCollider) {
    struct Case {
        const char* name;
        ShapeDesc shape;
        glm::vec3 scale;
        float top; // highest point of the scaled shape
    };
    ShapeDesc box{ShapeKind::Box, glm::vec3(0, 0.5f, 0), glm::vec3(1, 2, 1)};
    ShapeDesc sphere{ShapeKind::Sphere, glm::vec3(0, 1, 0), glm::vec3(1), 0.5f};
    ShapeDesc capsule{ShapeKind::Capsule, glm::vec3(0), glm::vec3(1), 0.5f, 2.0f};
    const Case cases[] = {
        {"box", box, glm::vec3(1, 2, 1), 3.0f},
        {"sphere by largest axis", sphere, glm::vec3(1, 3, 2), 3.0f + 1.5f},
        {"capsule", capsule, glm::vec3(2, 3, 1), 3.0f},
        {"thin capsule is still capped", capsule, glm::vec3(1, 0.25f, 1), 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyDesc d;
        d.shape = c.shape;
        const BodyId id = w.Add(d, glm::vec3(0.0f), kNoRotation, c.scale);
        auto hit = w.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), 20.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->point.y, c.top, 1e-3f);

        // Doubling the scale doubles offset, size and radius alike, so each top doubles, the
        // capped capsule's too. The query follows with no step in between.
        w.SetScale(id, c.scale * 2.0f);
        EXPECT_NEAR(w.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), 20.0f)->point.y, c.top * 2.0f, 1e-3f);
    }
}

TEST_F(PhysicsWorldTest, SwitchedOffTriggerExitsAndEntersAgainWhenSwitchedOn) {
    // A weapon's volume is switched on for each swing and off after it, over hit boxes that stay.
    struct Case {
        const char* name;
        bool partnerIsTrigger;
        bool switchTheTrigger; // else the partner is switched
    };
    const Case cases[] = {
        {"weapon over a body, weapon switched", false, true},
        {"weapon over a body, body switched", false, false},
        {"weapon over a hit box, weapon switched", true, true},
        {"weapon over a hit box, hit box switched", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        const BodyId weapon =
            w.Add(Box(glm::vec3(0.1f, 0.1f, 1.0f), BodyKind::Kinematic, true), glm::vec3(0.0f), kNoRotation);
        // Reaches from z 0.1 to 0.7 while the weapon ends at 0.5, so the two overlap. Both are
        // kinematic and the weapon is a trigger, so the pair reports whether or not the partner is
        // one.
        const BodyId partner = w.Add(Sphere(0.3f, BodyKind::Kinematic, c.partnerIsTrigger),
                                     glm::vec3(0.0f, 0.0f, 0.4f), kNoRotation);
        const BodyId switched = c.switchTheTrigger ? weapon : partner;
        // Each round ends with the body back in place and switched on but not stepped, so the next
        // round has to begin with a fresh Enter.
        for (int swing = 0; swing < 3; ++swing) {
            SCOPED_TRACE(swing);
            StepAndCheck(w, kDt);
            EXPECT_EQ(PhasesOf(w, weapon, partner), std::vector<Phase>{Phase::Enter});
            StepAndCheck(w, kDt);
            EXPECT_EQ(PhasesOf(w, weapon, partner), std::vector<Phase>{Phase::Stay});
            w.SetEnabled(switched, false);
            StepAndCheck(w, kDt);
            EXPECT_EQ(PhasesOf(w, weapon, partner), std::vector<Phase>{Phase::Exit});
            // Moved while off, and back: nothing, and no query finds it.
            w.SetPose(switched, glm::vec3(0.05f, 0.0f, 0.0f) + w.Position(switched), kNoRotation);
            StepAndCheck(w, kDt);
            EXPECT_TRUE(w.Events().empty());
            const std::vector<BodyId> seen = w.OverlapSphere(glm::vec3(0.0f), 2.0f, ~0u, true);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), switched), 0);
            w.SetPose(switched, w.Position(switched) - glm::vec3(0.05f, 0.0f, 0.0f), kNoRotation);
            w.SetEnabled(switched, true);
        }
        // Switched off and on between two steps: the overlap goes on.
        StepAndCheck(w, kDt);
        // Both calls fall between the same two steps, so the next step finds the pair as it was
        // and reports neither Exit nor Enter.
        w.SetEnabled(switched, false);
        w.SetEnabled(switched, true);
        StepAndCheck(w, kDt);
        EXPECT_EQ(PhasesOf(w, weapon, partner), std::vector<Phase>{Phase::Stay});
    }
}

// Thrown at 6 m/s forward and 4 up, the soldier rises about 0.82 m and covers about 4.9 m in the
// air; the rest of the way past 5 is slid or tumbled. The locked body also has to land on its
// feet, while the free one shows that the lock makes the difference.
TEST_F(PhysicsWorldTest, RotationLockKeepsAThrownBodyUprightAndItLands) {
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "free");
        PhysicsWorld w;
        const BodyId floor = w.Add(Box(glm::vec3(40.0f, 1.0f, 40.0f), BodyKind::None),
                                   glm::vec3(0.0f, -0.5f, 0.0f), kNoRotation);
        // A soldier: feet at its origin, mass of a person.
        BodyDesc d = Capsule(0.3f, 1.8f, BodyKind::Dynamic);
        d.shape.center = glm::vec3(0.0f, 0.9f, 0.0f);
        d.mass = 70.0f;
        d.freezeRotation = locked;
        const BodyId soldier = w.Add(d, glm::vec3(0.0f), kNoRotation);
        for (int i = 0; i < 10; ++i)
            StepAndCheck(w, kDt);
        w.AddVelocityChange(soldier, glm::vec3(6.0f, 4.0f, 0.0f)); // thrown forward and up
        float highest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            StepAndCheck(w, kDt);
            highest = std::max(highest, w.Position(soldier).y);
        }
        EXPECT_GT(highest, 0.7f) << "it flew";
        EXPECT_GT(w.Position(soldier).x, 5.0f);
        EXPECT_LT(glm::length(w.Velocity(soldier)), 0.05f) << "it came to rest";
        const glm::vec3 up = w.Rotation(soldier) * glm::vec3(0, 1, 0);
        if (locked) {
            EXPECT_GT(up.y, 0.9999f);
            EXPECT_NEAR(w.Position(soldier).y, 0.0f, 0.02f) << "standing on its feet";
            EXPECT_EQ(PhasesOf(w, std::min(floor, soldier), std::max(floor, soldier)),
                      std::vector<Phase>{Phase::Stay});
        } else {
            EXPECT_LT(up.y, 0.5f) << "without the lock, friction tips it over";
        }
    }
}

TEST_F(PhysicsWorldTest, CenterOffsetPlacesTheShapeLikeAChildAtThatOffset) {
    // One body with a center offset, one without it placed where the offset puts the shape: every
    // query, and a probe moved through them, must see the same thing.
    const glm::vec3 origin(1.0f, 2.0f, -1.0f), center(0.3f, 0.9f, -0.2f), scale(1.0f, 2.0f, 1.5f);
    const glm::quat rotation = Turn(35.0f, glm::vec3(0.3f, 1.0f, 0.2f));
    // The offset is scaled first and turned afterwards: (0.3, 0.9, -0.2) becomes (0.3, 1.8, -0.3)
    // and is then rotated about the body's origin. The reverse order would stretch it along the
    // world's axes.
    const glm::vec3 shifted = origin + rotation * (center * scale);
    ShapeDesc box{ShapeKind::Box, center, glm::vec3(0.6f, 0.8f, 0.4f)};
    ShapeDesc sphere{ShapeKind::Sphere, center, glm::vec3(1.0f), 0.4f};
    ShapeDesc capsule{ShapeKind::Capsule, center, glm::vec3(1.0f), 0.3f, 1.4f};
    for (const ShapeDesc& shape : {box, sphere, capsule}) {
        for (const bool trigger : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "shape " << static_cast<int>(shape.kind) << (trigger ? " trigger" : ""));
            PhysicsWorld offsetWorld, plainWorld;
            BodyDesc d;
            d.shape = shape;
            d.isTrigger = trigger;
            const BodyId offsetBody = offsetWorld.Add(d, origin, rotation, scale);
            d.shape.center = glm::vec3(0.0f);
            const BodyId plainBody = plainWorld.Add(d, shifted, rotation, scale);
            // The pose reported is the body's origin as given, without the shape's offset.
            EXPECT_EQ(offsetWorld.Position(offsetBody), origin);

            std::mt19937 random(7);
            std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
            for (int i = 0; i < 60; ++i) {
                const glm::vec3 from =
                    shifted + glm::normalize(glm::vec3(unit(random), unit(random), unit(random))) * 5.0f;
                // Aims up to 0.6 off the centre on each axis, so some rays may pass beside the
                // shape and the misses are compared too.
                const glm::vec3 aim = shifted + glm::vec3(unit(random), unit(random), unit(random)) * 0.6f;
                const auto a = offsetWorld.Raycast(from, aim - from, 20.0f, ~0u, true);
                const auto b = plainWorld.Raycast(from, aim - from, 20.0f, ~0u, true);
                ASSERT_EQ(a.has_value(), b.has_value()) << "ray " << i;
                if (a) {
                    EXPECT_NEAR(a->distance, b->distance, 1e-4f);
                    EXPECT_NEAR(glm::length(a->normal - b->normal), 0.0f, 1e-3f);
                }
                const auto sa = offsetWorld.SphereCast(from, 0.2f, aim - from, 20.0f, ~0u, true);
                const auto sb = plainWorld.SphereCast(from, 0.2f, aim - from, 20.0f, ~0u, true);
                ASSERT_EQ(sa.has_value(), sb.has_value()) << "sweep " << i;
                if (sa) {
                    EXPECT_NEAR(sa->distance, sb->distance, 1e-3f);
                }
                const glm::vec3 probe = shifted + glm::vec3(unit(random), unit(random), unit(random)) * 1.5f;
                // Ids belong to their own world, so the counts are compared; at this point each
                // world holds one body and the count is 0 or 1.
                EXPECT_EQ(offsetWorld.OverlapSphere(probe, 0.3f, ~0u, true).size(),
                          plainWorld.OverlapSphere(probe, 0.3f, ~0u, true).size())
                    << "overlap " << i;
            }
            // A kinematic probe crossing the shape enters and leaves in the same steps.
            const BodyId probeA =
                offsetWorld.Add(Sphere(0.2f, BodyKind::Kinematic, true), glm::vec3(0.0f), kNoRotation);
            const BodyId probeB =
                plainWorld.Add(Sphere(0.2f, BodyKind::Kinematic, true), glm::vec3(0.0f), kNoRotation);
            for (int i = 0; i <= 40; ++i) {
                const glm::vec3 at = shifted + glm::vec3(-2.0f + 0.1f * static_cast<float>(i), 0.1f, 0.05f);
                offsetWorld.SetPose(probeA, at, kNoRotation);
                plainWorld.SetPose(probeB, at, kNoRotation);
                offsetWorld.Step(kDt);
                plainWorld.Step(kDt);
                ASSERT_EQ(PhasesOf(offsetWorld, offsetBody, probeA), PhasesOf(plainWorld, plainBody, probeB))
                    << "step " << i;
            }
        }
    }
}

// The crate's origin is its bottom face, so at rest Position gives y = 0 while the shape's top,
// found by the ray, is at 1. Taking the centre of the shape for the pose would give 0.5.
TEST_F(PhysicsWorldTest, DynamicBodyWithCenterOffsetRestsOnItsShape) {
    Add(Box(glm::vec3(10.0f, 1.0f, 10.0f), BodyKind::None), glm::vec3(0.0f, -0.5f, 0.0f));
    BodyDesc d = Box(glm::vec3(1.0f), BodyKind::Dynamic);
    d.shape.center = glm::vec3(0.0f, 0.5f, 0.0f); // origin at the bottom face
    const BodyId crate = Add(d, glm::vec3(0.0f, 2.0f, 0.0f));
    for (int i = 0; i < 150; ++i)
        StepAndCheck(world, kDt);
    EXPECT_NEAR(world.Position(crate).y, 0.0f, 0.02f);
    EXPECT_GT((world.Rotation(crate) * glm::vec3(0, 1, 0)).y, 0.999f);
    EXPECT_NEAR(world.Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), 10.0f)->point.y, 1.0f, 0.02f);
}

// Bodies with the same group other than 0 never pair, neither as triggers nor as solids; group 0
// means no group, so two zeros do pair.
TEST_F(PhysicsWorldTest, PartsOfOneBodyNeverPair) {
    struct Case {
        const char* name;
        std::uint64_t groupA, groupB;
        bool pair;
    };
    const Case cases[] = {
        {"one body", 7, 7, false},
        {"two bodies", 7, 8, true},
        {"no body", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        // A soldier's hit box and newcomer sphere, both riding on its kinematic body.
        BodyDesc hitBox = Box(glm::vec3(0.4f), BodyKind::Kinematic, true);
        hitBox.group = c.groupA;
        BodyDesc sense = Sphere(3.0f, BodyKind::Kinematic, true);
        sense.group = c.groupB;
        const BodyId a = w.Add(hitBox, glm::vec3(0.0f), kNoRotation);
        const BodyId b = w.Add(sense, glm::vec3(0.2f, 0.0f, 0.0f), kNoRotation);
        StepAndCheck(w, kDt);
        EXPECT_EQ(PhasesOf(w, a, b), c.pair ? std::vector<Phase>{Phase::Enter} : std::vector<Phase>{});

        // A dynamic part and a kinematic part of one body: no contact, no push.
        PhysicsWorld solids;
        BodyDesc rider = Box(glm::vec3(1.0f), BodyKind::Dynamic);
        rider.useGravity = false;
        rider.group = c.groupA;
        BodyDesc mount = Box(glm::vec3(1.0f), BodyKind::Kinematic);
        mount.group = c.groupB;
        // They overlap by half a metre along x, and the mount is kinematic, so a contact can only
        // move the rider, toward -x.
        const BodyId x = solids.Add(rider, glm::vec3(0.0f), kNoRotation);
        const BodyId y = solids.Add(mount, glm::vec3(0.5f, 0.0f, 0.0f), kNoRotation);
        for (int i = 0; i < 10; ++i)
            solids.Step(kDt);
        EXPECT_EQ(PhasesOf(solids, x, y).empty(), !c.pair);
        EXPECT_EQ(solids.Position(x).x < -0.01f, c.pair) << "pushed away";
    }
}

TEST_F(PhysicsWorldTest, LayerMatrixKeepsPairsOutUntilItChangesEvenWhileOverlapping) {
    world.SetLayerCollision(3, 5, false);
    const BodyId floor = Add(Box(glm::vec3(10.0f, 1.0f, 10.0f), BodyKind::None, false, 3), glm::vec3(0.0f));
    BodyDesc ballDesc = Sphere(0.5f, BodyKind::Dynamic, false, 5);
    ballDesc.useGravity = false;
    const BodyId ball = Add(ballDesc, glm::vec3(0.0f, 0.6f, 0.0f)); // sunk 0.4 into the floor
    for (int i = 0; i < 5; ++i) {
        StepAndCheck(world, kDt);
        EXPECT_TRUE(world.Events().empty());
    }
    EXPECT_NEAR(world.Position(ball).y, 0.6f, 1e-4f) << "nothing pushed it out";

    // Allowed while the two already overlap: the pair forms at once and the floor pushes it out.
    world.SetLayerCollision(3, 5, true);
    // The ball had no gravity, so from here it both gets pushed out of the floor and settles on
    // it, with its centre at 0.5 + 0.5 = 1.
    world.SetUseGravity(ball, true);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(floor, ball), std::vector<Phase>{Phase::Enter});
    for (int i = 0; i < 50; ++i)
        StepAndCheck(world, kDt);
    EXPECT_NEAR(world.Position(ball).y, 1.0f, 0.02f) << "resting on the floor";
    EXPECT_EQ(PairPhases(floor, ball), std::vector<Phase>{Phase::Stay});

    // Ends a resting contact without moving anything: one Exit, then a free fall of about 4.9 m in
    // a second.
    world.SetLayerCollision(3, 5, false);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(floor, ball), std::vector<Phase>{Phase::Exit});
    for (int i = 0; i < 50; ++i)
        StepAndCheck(world, kDt);
    EXPECT_LT(world.Position(ball).y, -2.0f) << "falls through the floor";
}

TEST_F(PhysicsWorldTest, TriggerShapesOverlapExactly) {
    // Each pair placed just inside and just outside touching (by 0.01).
    const float s2 = std::sqrt(2.0f), s3 = std::sqrt(3.0f);
    const glm::vec3 diag = glm::normalize(glm::vec3(1, 1, 1));
    // Turns a capsule's axis, Y, onto the diagonal, so that one of its round ends faces the box
    // corner.
    const glm::quat yToDiag = glm::rotation(glm::vec3(0, 1, 0), diag);
    const glm::quat lying = Turn(90.0f, glm::vec3(0, 0, 1));      // a capsule along X
    const glm::quat acrossEdge = Turn(45.0f, glm::vec3(0, 0, 1)); // along (-1, 1, 0)
    const glm::quat tilt = Turn(30.0f, glm::vec3(1, 0, 0)) * Turn(20.0f, glm::vec3(0, 1, 0));
    struct Case {
        const char* name;
        BodyDesc a;
        BodyDesc b;
        glm::quat rotationA;
        glm::quat rotationB;
        glm::vec3 direction; // b sits at gap * direction + base
        // The position at which the shapes exactly touch; direction is a unit vector pointing away
        // from a, so gap is the true distance between the surfaces.
        glm::vec3 base;
    };
    const BodyKind k = BodyKind::Kinematic;
    // The touching distances add up what each shape reaches along direction. Turned by 45 degrees,
    // a box of 2 reaches sqrt(2) with its edge, giving sqrt(2) + 0.5 against a sphere and 2 ·
    // sqrt(2) edge to edge; with a corner it reaches sqrt(3), giving 1 + sqrt(3) against a face. A
    // capsule of height 2 reaches 1 along its axis and 0.5 across it.
    const Case cases[] = {
        {"sphere sphere",
         Sphere(1, k, true),
         Sphere(1, k, true),
         kNoRotation,
         kNoRotation,
         {1, 0, 0},
         {2, 0, 0}},
        {"sphere capsule side",
         Sphere(0.5f, k, true),
         Capsule(0.5f, 2, k, true),
         kNoRotation,
         kNoRotation,
         {1, 0, 0},
         {1, 0.3f, 0}},
        {"sphere capsule cap",
         Sphere(0.5f, k, true),
         Capsule(0.5f, 2, k, true),
         kNoRotation,
         kNoRotation,
         {0, 1, 0},
         {0, 1.5f, 0}},
        {"sphere box face",
         Box(glm::vec3(2), k, true),
         Sphere(0.5f, k, true),
         kNoRotation,
         kNoRotation,
         {1, 0, 0},
         {1.5f, 0.2f, -0.3f}},
        {"sphere box edge", Box(glm::vec3(2), k, true), Sphere(0.5f, k, true), kNoRotation, kNoRotation,
         glm::normalize(glm::vec3(1, 1, 0)), glm::vec3(1, 1, 0) + glm::normalize(glm::vec3(1, 1, 0)) * 0.5f},
        {"sphere box corner", Box(glm::vec3(2), k, true), Sphere(0.5f, k, true), kNoRotation, kNoRotation,
         diag, glm::vec3(1) + diag * 0.5f},
        {"sphere turned box corner",
         Box(glm::vec3(2), k, true),
         Sphere(0.5f, k, true),
         Turn(45.0f, glm::vec3(0, 1, 0)),
         kNoRotation,
         {1, 0, 0},
         {s2 + 0.5f, 0, 0}},
        {"capsules side by side",
         Capsule(0.5f, 2, k, true),
         Capsule(0.5f, 2, k, true),
         kNoRotation,
         kNoRotation,
         {1, 0, 0},
         {1, 0.2f, 0}},
        {"capsule crossing over a capsule",
         Capsule(0.5f, 2, k, true),
         Capsule(0.5f, 2, k, true),
         kNoRotation,
         lying,
         {0, 1, 0},
         {0, 1.5f, 0}},
        {"skew capsules",
         Capsule(0.5f, 2, k, true),
         Capsule(0.5f, 2, k, true),
         kNoRotation,
         lying,
         {0, 0, 1},
         {0, 0, 1}},
        {"capsule beside a box",
         Box(glm::vec3(2), k, true),
         Capsule(0.5f, 2, k, true),
         kNoRotation,
         kNoRotation,
         {1, 0, 0},
         {1.5f, 0.4f, 0}},
        {"capsule lying on a box",
         Box(glm::vec3(2), k, true),
         Capsule(0.5f, 2, k, true),
         kNoRotation,
         lying,
         {0, 1, 0},
         {0.3f, 1.5f, 0}},
        {"capsule end at a box corner", Box(glm::vec3(2), k, true), Capsule(0.5f, 2, k, true), kNoRotation,
         yToDiag, diag, glm::vec3(1) + diag * 1.0f},
        {"capsule across a box edge", Box(glm::vec3(2), k, true), Capsule(0.5f, 3, k, true), kNoRotation,
         acrossEdge, glm::normalize(glm::vec3(1, 1, 0)),
         glm::vec3(1, 1, 0.3f) + glm::normalize(glm::vec3(1, 1, 0)) * 0.5f},
        {"boxes face to face",
         Box(glm::vec3(2), k, true),
         Box(glm::vec3(2), k, true),
         kNoRotation,
         kNoRotation,
         {1, 0, 0},
         {2, 0.5f, 0.5f}},
        // Only the cross product of the two edges separates these; tilted, so their bounds overlap.
        {"boxes edge to edge", Box(glm::vec3(2), k, true), Box(glm::vec3(2), k, true),
         tilt * Turn(45.0f, glm::vec3(0, 0, 1)), tilt * Turn(45.0f, glm::vec3(1, 0, 0)),
         tilt * glm::vec3(0, 1, 0), tilt * glm::vec3(0, 2 * s2, 0)},
        {"box corner to a turned box",
         Box(glm::vec3(2), k, true),
         Box(glm::vec3(2), k, true),
         kNoRotation,
         glm::rotation(diag, glm::vec3(-1, 0, 0)),
         {1, 0, 0},
         {1 + s3, 0, 0}},
    };
    for (const Case& c : cases) {
        // A negative gap sinks b into a by 1 cm, a positive one parts them by as much. The first
        // step has to tell the two apart.
        for (const float gap : {-0.01f, 0.01f}) {
            SCOPED_TRACE(testing::Message() << c.name << (gap < 0 ? " inside" : " outside"));
            PhysicsWorld w;
            const BodyId a = w.Add(c.a, glm::vec3(0.0f), c.rotationA);
            const BodyId b = w.Add(c.b, c.base + c.direction * gap, c.rotationB);
            StepAndCheck(w, kDt);
            EXPECT_EQ(PhasesOf(w, a, b), gap < 0 ? std::vector<Phase>{Phase::Enter} : std::vector<Phase>{});
        }
    }
}

// Many spheres and boxes (some far bigger than a cell) on three layers, some moving, some still,
// some switched off and on, some removed and replaced: every step's events must be exactly what
// comparing the shapes pairwise says, each pair named older body first and the events in the
// order the bodies came (newcomers take the slots of those removed, so ids alone do not tell).
TEST_F(PhysicsWorldTest, CrowdEventsMatchPairwiseComparison) {
    // The test's own record of a body, kept in step with the world by hand so that the expected
    // pairs need nothing from the world but its layer matrix.
    struct Item {
        BodyId id = 0;
        int arrival = 0;
        bool sphere = true, trigger = false, rigid = false, enabled = true, moves = false;
        int layer = 0;
        glm::vec3 at{0.0f};
        glm::vec3 half{0.5f}; // box half size; sphere radius in x
    };
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto pick = [&](float lo, float hi) { return lo + (hi - lo) * unit(random); };
    world.SetLayerCollision(1, 2, false);
    world.SetLayerCollision(2, 2, false);
    std::vector<Item> items;
    // Keeps removed bodies too, so its size is the next arrival number. That holds because a
    // newcomer's id differs from each id given before it.
    std::map<BodyId, int> arrivalOf;
    auto make = [&](Item item) {
        BodyDesc d =
            item.sphere ? Sphere(item.half.x, BodyKind::None) : Box(item.half * 2.0f, BodyKind::None);
        d.body = item.rigid ? BodyKind::Kinematic : BodyKind::None;
        d.isTrigger = item.trigger;
        d.layer = item.layer;
        item.id = world.Add(d, item.at, kNoRotation);
        item.arrival = static_cast<int>(arrivalOf.size());
        arrivalOf[item.id] = item.arrival;
        return item;
    };
    auto randomItem = [&] {
        Item item;
        item.sphere = unit(random) < 0.6f;
        item.trigger = unit(random) < 0.6f;
        item.rigid = unit(random) < 0.7f;
        item.moves = unit(random) < 0.6f;
        // The remainder keeps the layer within 0 to 2 even if the draw rounds up to 1.
        item.layer = static_cast<int>(unit(random) * 3.0f) % 3;
        item.at = glm::vec3(pick(-20, 20), pick(-2, 2), pick(-20, 20));
        // About one in twenty is 10 to 30 in half size and covers a good part of the 40 m field,
        // so it can meet many others.
        const float size = unit(random) < 0.05f ? pick(10, 30) : pick(0.2f, 2.5f);
        item.half = item.sphere ? glm::vec3(size) : glm::vec3(size, pick(0.2f, 2.0f), pick(0.2f, 2.5f));
        return item;
    };
    for (int i = 0; i < 300; ++i)
        items.push_back(make(randomItem()));

    // Exact for bodies that are never rotated: two spheres by their distance, two boxes axis by
    // axis, and a box with a sphere by the point of the box nearest to the sphere's centre.
    // Touching counts as overlapping.
    auto overlap = [](const Item& x, const Item& y) {
        if (x.sphere && y.sphere) {
            const float r = x.half.x + y.half.x;
            return glm::dot(x.at - y.at, x.at - y.at) <= r * r;
        }
        if (!x.sphere && !y.sphere)
            return glm::all(glm::lessThanEqual(glm::abs(x.at - y.at), x.half + y.half));
        const Item& box = x.sphere ? y : x;
        const Item& ball = x.sphere ? x : y;
        // How far the centre lies outside the box on each axis, 0 where it is within. With half
        // size 1 and a centre 1.3 away on x this is (0.3, 0, 0), so a radius of 0.3 or more
        // overlaps.
        const glm::vec3 out = glm::max(glm::abs(ball.at - box.at) - box.half, glm::vec3(0.0f));
        return glm::dot(out, out) <= ball.half.x * ball.half.x;
    };
    auto expectedPairs = [&] {
        std::set<std::pair<BodyId, BodyId>> pairs;
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Item& x = items[i];
                const Item& y = items[j];
                // The rule of the table in WhichPairsReportEvents: both switched on, one of them a
                // trigger and one with a kinematic body. Two solids are left out, as no body here
                // is dynamic.
                if (!x.enabled || !y.enabled || !(x.trigger || y.trigger) || !(x.rigid || y.rigid)) continue;
                if (!world.LayersCollide(x.layer, y.layer) || !overlap(x, y)) continue;
                pairs.insert(x.arrival < y.arrival ? std::pair(x.id, y.id) : std::pair(y.id, x.id));
            }
        return pairs;
    };

    std::set<std::pair<BodyId, BodyId>> before;
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        for (Item& item : items) {
            if (item.moves) {
                item.at += glm::vec3(pick(-0.3f, 0.3f), pick(-0.05f, 0.05f), pick(-0.3f, 0.3f));
                // Switched-off bodies are moved as well, so one that comes back on has to be met
                // at its new place.
                world.SetPose(item.id, item.at, kNoRotation);
            }
            if (unit(random) < 0.02f) {
                item.enabled = !item.enabled;
                world.SetEnabled(item.id, item.enabled);
            }
        }
        // Pairs of these bodies end without an Exit, so the loop below leaves them out.
        std::set<BodyId> removed;
        if (step % 10 == 5) {
            // A few go; newcomers may take their slots at once.
            for (int i = 0; i < 5; ++i) {
                const size_t at =
                    static_cast<size_t>(unit(random) * static_cast<float>(items.size())) % items.size();
                // The same place may be drawn twice; then the newcomer goes before any step has
                // seen it, and no event is expected of it.
                world.Remove(items[at].id);
                removed.insert(items[at].id);
                items[at] = make(randomItem());
            }
        }
        // Pairs on layer 2 that already overlap at this step are new to the world and have to
        // report Enter.
        if (step == 30) world.SetLayerCollision(2, 2, true);
        StepAndCheck(world, kDt);

        const std::set<std::pair<BodyId, BodyId>> now = expectedPairs();
        // A pair in both sets is a Stay, one only in now an Enter, one only in before an Exit
        // unless a body of it was removed.
        std::map<std::pair<BodyId, BodyId>, Phase> expected;
        for (const auto& p : now)
            expected[p] = before.count(p) ? Phase::Stay : Phase::Enter;
        for (const auto& p : before)
            if (!now.count(p) && !removed.count(p.first) && !removed.count(p.second))
                expected[p] = Phase::Exit;
        std::map<std::pair<BodyId, BodyId>, Phase> actual;
        for (size_t i = 0; i < world.Events().size(); ++i) {
            const ContactEvent& e = world.Events()[i];
            EXPECT_TRUE(e.trigger);
            if (i > 0) {
                const ContactEvent& last = world.Events()[i - 1];
                // Strictly rising, so it checks the order and at the same time rules out a pair
                // reported twice, which the map below would hide.
                EXPECT_LT(std::pair(arrivalOf[last.a], arrivalOf[last.b]),
                          std::pair(arrivalOf[e.a], arrivalOf[e.b]));
            }
            // Keyed as the event names them: a pair with a and b exchanged would not match the
            // expected key.
            actual[{e.a, e.b}] = e.phase;
        }
        ASSERT_EQ(actual, expected);
        before = now;
    }
}

// Fifty triggers and fifty solids packed into one cell outgrow its list twice; split over more
// and more cells and packed again, they move through cells that take the room others left.
TEST_F(PhysicsWorldTest, CrowdsPackedIntoCellsKeepEveryPairAsTheySplitAndGather) {
    constexpr int kEach = 50;
    constexpr float kRadius = 0.4f;
    // Member i of a crowd split into `groups`, each group in a cell of its own from x = `from`.
    auto spot = [](int i, int groups, float from) {
        // Integer division makes equal groups: with 2 groups, members 0 to 24 get 0 and 25 to 49
        // get 1. Within a group the members spread over 0.09 m at the most, while groups are 10 m
        // apart.
        const int group = i * groups / kEach;
        return glm::vec3(from + 10.0f * static_cast<float>(group) + 0.01f * static_cast<float>(i % 10), 0.5f,
                         0.5f);
    };
    std::vector<BodyId> triggers, solids;
    std::vector<glm::vec3> triggerAt, solidAt;
    for (int i = 0; i < kEach; ++i) {
        triggerAt.push_back(spot(i, 1, 0.5f));
        // The solids take the places in reverse, so after a split the low triggers sit with the
        // high solids and not with their own numbers.
        solidAt.push_back(spot(kEach - 1 - i, 1, 0.5f));
        triggers.push_back(Add(Sphere(kRadius, BodyKind::None, true), triggerAt.back()));
        solids.push_back(Add(Sphere(kRadius, BodyKind::Kinematic), solidAt.back()));
    }
    // Spheres of 0.4 touch up to 0.8 apart, so each trigger of a group meets each solid of that
    // group and none of the next: 2500 pairs packed, 2 · 25 · 25 = 1250 in two groups, 5 · 10 · 10
    // = 500 in five.
    auto expectedPairs = [&] {
        std::set<std::pair<BodyId, BodyId>> pairs;
        for (int i = 0; i < kEach; ++i)
            for (int j = 0; j < kEach; ++j)
                if (glm::distance(triggerAt[static_cast<size_t>(i)], solidAt[static_cast<size_t>(j)]) <=
                    2.0f * kRadius)
                    pairs.insert(
                        std::minmax(triggers[static_cast<size_t>(i)], solids[static_cast<size_t>(j)]));
        return pairs;
    };
    // Each row moves the crowds all at once before a single step. Pairs whose two sides jump
    // together stay pairs, so the step reports Stay for them although both crossed many metres.
    const struct {
        const char* what;
        int triggerGroups, solidGroups; // 0: the crowd stays where it is
        float solidsFrom;
    } steps[] = {
        {"packed", 0, 0, 0.0f},       {"split in two", 2, 2, 20.5f}, {"split in five", 5, 5, 60.5f},
        {"packed again", 1, 1, 0.5f}, {"solids apart", 0, 5, 0.5f},  {"solids far off", 0, 1, 90.5f},
    };
    std::set<std::pair<BodyId, BodyId>> before;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        for (int i = 0; i < kEach; ++i) {
            const auto at = static_cast<size_t>(i);
            if (step.triggerGroups > 0) {
                triggerAt[at] = spot(i, step.triggerGroups, step.solidsFrom);
                Move(triggers[at], triggerAt[at]);
            }
            if (step.solidGroups > 0) {
                solidAt[at] = spot(kEach - 1 - i, step.solidGroups, step.solidsFrom);
                Move(solids[at], solidAt[at]);
            }
        }
        StepAndCheck(world, kDt);
        const std::set<std::pair<BodyId, BodyId>> now = expectedPairs();
        std::map<std::pair<BodyId, BodyId>, Phase> expected, actual;
        for (const auto& p : now)
            expected[p] = before.count(p) ? Phase::Stay : Phase::Enter;
        for (const auto& p : before)
            if (!now.count(p)) expected[p] = Phase::Exit;
        for (const ContactEvent& e : world.Events())
            actual[std::minmax(e.a, e.b)] = e.phase;
        ASSERT_EQ(actual, expected);
        before = now;
    }
    // In the last row the solids stand 90 m from the triggers, so each remaining pair has had its
    // Exit.
    EXPECT_TRUE(before.empty());
}

TEST_F(PhysicsWorldTest, FloorSwitchedOffDropsItsSleeperAndSwitchedOnCatchesANewcomer) {
    const BodyId floor = Add(Box(glm::vec3(10.0f, 1.0f, 10.0f), BodyKind::None), glm::vec3(0.0f));
    const BodyId sleeper = Add(Sphere(0.5f, BodyKind::Dynamic), glm::vec3(-2.0f, 1.0f, 0.0f));
    for (int i = 0; i < 150; ++i)
        StepAndCheck(world, kDt); // long enough to fall asleep
    ASSERT_EQ(PairPhases(floor, sleeper), std::vector<Phase>{Phase::Stay});

    // Nothing touches the sleeper itself, so switching the floor off has to end the pair and wake
    // it.
    world.SetEnabled(floor, false);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(floor, sleeper), std::vector<Phase>{Phase::Exit});
    // Arrives while the floor is off and hovers right where the floor's top will be.
    BodyDesc hovering = Sphere(0.5f, BodyKind::Dynamic);
    hovering.useGravity = false;
    const BodyId newcomer = Add(hovering, glm::vec3(2.0f, 1.0f, 0.0f));
    // 0.6 s of falling is about 1.8 m, which takes the sleeper from 1 to below 0, while the
    // newcomer hovers without gravity.
    for (int i = 0; i < 30; ++i)
        StepAndCheck(world, kDt);
    EXPECT_LT(world.Position(sleeper).y, 0.0f) << "nothing held it";

    world.SetEnabled(floor, true);
    world.SetUseGravity(newcomer, true);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(floor, newcomer), std::vector<Phase>{Phase::Enter});
    for (int i = 0; i < 30; ++i)
        StepAndCheck(world, kDt);
    EXPECT_NEAR(world.Position(newcomer).y, 1.0f, 0.02f);
}

TEST_F(PhysicsWorldTest, RemovedBodysSlotTakenAtOnceKeepsNoneOfItsPairs) {
    const BodyId zone = Add(Box(glm::vec3(2.0f), BodyKind::None, true), glm::vec3(0.0f));
    const BodyId first = Add(Sphere(0.3f, BodyKind::Kinematic), glm::vec3(0.0f));
    StepAndCheck(world, kDt);
    StepAndCheck(world, kDt);
    ASSERT_EQ(PairPhases(zone, first), std::vector<Phase>{Phase::Stay});
    world.Remove(first);
    const BodyId second = Add(Sphere(0.3f, BodyKind::Kinematic), glm::vec3(0.0f));
    StepAndCheck(world, kDt);
    // One event in all: no Exit for the removed body, and no Stay passed on to the one in its
    // place.
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_EQ(PairPhases(zone, second), std::vector<Phase>{Phase::Enter});
}

TEST_F(PhysicsWorldTest, SwitchingKinematicAtRunTimeOnAFloor) {
    const BodyId floor =
        Add(Box(glm::vec3(10.0f, 1.0f, 10.0f), BodyKind::None), glm::vec3(0.0f, -0.5f, 0.0f));
    // Standing on the floor, touching it, while kinematic: no events (kinematic against static).
    const BodyId crate = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic), glm::vec3(0.0f, 0.5f, 0.0f));
    StepAndCheck(world, kDt);
    EXPECT_TRUE(world.Events().empty());

    // Dynamic where it stands: the floor holds it from the first step.
    world.SetKinematic(crate, false);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(floor, crate), std::vector<Phase>{Phase::Enter});
    for (int i = 0; i < 50; ++i)
        StepAndCheck(world, kDt);
    EXPECT_NEAR(world.Position(crate).y, 0.5f, 0.02f);
    EXPECT_EQ(PairPhases(floor, crate), std::vector<Phase>{Phase::Stay});

    // Kinematic again: the contact ends and it stays where it is put.
    world.SetKinematic(crate, true);
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(floor, crate), std::vector<Phase>{Phase::Exit});
    // Moved after the Exit has been seen, so the Exit above is due to the change of kind and not
    // to the distance.
    Move(crate, glm::vec3(0.0f, 3.0f, 0.0f));
    for (int i = 0; i < 10; ++i)
        StepAndCheck(world, kDt);
    EXPECT_EQ(world.Position(crate), glm::vec3(0.0f, 3.0f, 0.0f));

    // Dynamic in the air: it falls and lands with an Enter.
    world.SetKinematic(crate, false);
    bool landed = false;
    // From 3 down to 0.5 takes about 0.71 s or 36 steps; the loop stops at the first Enter and
    // gives up after 100.
    for (int i = 0; i < 100 && !landed; ++i) {
        StepAndCheck(world, kDt);
        landed = PairPhases(floor, crate) == std::vector<Phase>{Phase::Enter};
    }
    EXPECT_TRUE(landed);
}

// The drop passes the floor between y 0.8 and -0.8 and the zone between -1.7 and -4.3. Its trigger
// flag turns the contact with the solid floor into a mere report. The floor and the zone, neither
// with a body, do not report each other.
TEST_F(PhysicsWorldTest, TriggerOnADynamicBodyFallsThroughSolidsAndReportsThem) {
    const BodyId floor = Add(Box(glm::vec3(10.0f, 1.0f, 10.0f), BodyKind::None), glm::vec3(0.0f));
    const BodyId zone = Add(Box(glm::vec3(2.0f), BodyKind::None, true), glm::vec3(0.0f, -3.0f, 0.0f));
    const BodyId drop = Add(Sphere(0.3f, BodyKind::Dynamic, true), glm::vec3(0.0f, 3.0f, 0.0f));
    std::vector<std::pair<BodyId, Phase>> seen; // (other, phase) in order
    for (int i = 0; i < 80; ++i) {
        StepAndCheck(world, kDt);
        for (const ContactEvent& e : world.Events())
            if (e.phase != Phase::Stay) seen.push_back({e.a == drop ? e.b : e.a, e.phase});
    }
    const std::vector<std::pair<BodyId, Phase>> expected = {
        {floor, Phase::Enter}, {floor, Phase::Exit}, {zone, Phase::Enter}, {zone, Phase::Exit}};
    EXPECT_EQ(seen, expected);
    EXPECT_LT(world.Position(drop).y, -5.0f);

    world.SetKinematic(drop, true);
    const glm::vec3 held = world.Position(drop);
    StepAndCheck(world, kDt);
    EXPECT_EQ(world.Position(drop), held);
}

TEST_F(PhysicsWorldTest, HugeVolumesPairAndAnswerQueriesLikeSmallOnes) {
    // A zone far bigger than the cells, and a collider scaled up past that size and back.
    const BodyId zone = Add(Box(glm::vec3(400.0f, 10.0f, 400.0f), BodyKind::None, true), glm::vec3(0.0f));
    const BodyId walker = Add(Sphere(0.5f, BodyKind::Kinematic), glm::vec3(-150.0f, 0.0f, 0.0f));
    const BodyId grower = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic, true), glm::vec3(150.0f, 0.0f, 0.0f));
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(zone, walker), std::vector<Phase>{Phase::Enter});
    EXPECT_EQ(PairPhases(zone, grower), std::vector<Phase>{Phase::Enter});
    EXPECT_TRUE(PairPhases(walker, grower).empty());

    // Half of 620 is 310, so the box centred at 150 now reaches x = -160, past the walker at -150,
    // without either being moved.
    world.SetScale(grower, glm::vec3(620.0f, 1.0f, 1.0f)); // reaches the walker 150 m away
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(walker, grower), std::vector<Phase>{Phase::Enter});
    EXPECT_EQ(world.OverlapSphere(glm::vec3(-150.0f, 0.0f, 0.0f), 0.1f, ~0u, true),
              (std::vector<BodyId>{zone, walker, grower}));
    // At x = -100 the zone's top is at 5 and the grown box's at 0.5, so the zone is hit first.
    EXPECT_EQ(world.Raycast(glm::vec3(-100.0f, 20.0f, 0.0f), glm::vec3(0, -1, 0), 50.0f, ~0u, true)->body,
              zone);

    // Two pairs end in one step for different reasons: the grower shrinks away from the walker,
    // and the walker leaves the zone, which ends at -200. The grower never left the zone, so its
    // pair goes on.
    world.SetScale(grower, glm::vec3(1.0f));
    Move(walker, glm::vec3(-300.0f, 0.0f, 0.0f)); // out of the zone
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(walker, grower), std::vector<Phase>{Phase::Exit});
    EXPECT_EQ(PairPhases(zone, walker), std::vector<Phase>{Phase::Exit});
    EXPECT_EQ(PairPhases(zone, grower), std::vector<Phase>{Phase::Stay});
}

// Between the moves and the queries no step runs, so the queries may not answer from the poses of
// the last step.
TEST_F(PhysicsWorldTest, QueriesSeeWhatMovedSinceTheLastStep) {
    const BodyId trigger = Add(Sphere(0.5f, BodyKind::None, true), glm::vec3(0.0f));
    const BodyId solid = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic), glm::vec3(0.0f, 0.0f, 5.0f));
    StepAndCheck(world, kDt);
    Move(trigger, glm::vec3(10.0f, 0.0f, 0.0f));
    Move(solid, glm::vec3(10.0f, 0.0f, 3.0f));
    EXPECT_TRUE(world.OverlapSphere(glm::vec3(0.0f), 1.0f, ~0u, true).empty());
    EXPECT_EQ(world.OverlapSphere(glm::vec3(10.0f, 0.0f, 0.0f), 0.1f, ~0u, true),
              std::vector<BodyId>{trigger});
    EXPECT_EQ(world.Raycast(glm::vec3(10.0f, 5.0f, 3.0f), glm::vec3(0, -1, 0), 10.0f)->body, solid);
    EXPECT_EQ(world.Raycast(glm::vec3(10.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), 10.0f, ~0u, true)->body,
              trigger);
    EXPECT_FALSE(world.Raycast(glm::vec3(10.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), 10.0f).has_value());
    EXPECT_EQ(
        world.SphereCast(glm::vec3(10.0f, 5.0f, 0.0f), 0.2f, glm::vec3(0, -1, 0), 10.0f, ~0u, true)->body,
        trigger);

    // A falling body is found where the simulation put it.
    BodyDesc d = Sphere(0.5f, BodyKind::Dynamic);
    const BodyId ball = Add(d, glm::vec3(-10.0f, 0.0f, 0.0f));
    for (int i = 0; i < 50; ++i)
        StepAndCheck(world, kDt);
    const glm::vec3 at = world.Position(ball);
    EXPECT_LT(at.y, -4.0f);
    // After Add the test sets no pose for this body; the queries have to use the place the steps
    // brought it to, about 5 m below its start.
    EXPECT_EQ(world.OverlapSphere(at, 0.1f), std::vector<BodyId>{ball});
    EXPECT_EQ(world.Raycast(at + glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), 10.0f)->body, ball);
}

// A trigger nothing can meet this step is placed only once something may look at it: through
// every move it made unseen it must be met, and start to fall, where it was last put.
TEST_F(PhysicsWorldTest, TriggersMovedUnseenAreMetWhereTheyWereLastPut) {
    // Cuts layers 1 and 2 off from every layer, themselves included, and then opens the one
    // pairing between them. While the blade is off, nothing in the world can meet the zone.
    for (int other = 0; other < PhysicsWorld::kLayerCount; ++other) {
        world.SetLayerCollision(1, other, false);
        world.SetLayerCollision(2, other, false);
    }
    world.SetLayerCollision(1, 2, true);
    const BodyId zone = Add(Box(glm::vec3(0.5f), BodyKind::Kinematic, true, 1), glm::vec3(0.0f));
    const BodyId blade = Add(Box(glm::vec3(0.5f), BodyKind::Kinematic, true, 2), glm::vec3(0.0f));
    world.SetEnabled(blade, false);
    // Forty moves of 0.25 take the zone 10 m further, with a step after each one, so every move
    // counts as unseen.
    auto wander = [&](float from) {
        for (int i = 1; i <= 40; ++i) {
            Move(zone, glm::vec3(from + 0.25f * static_cast<float>(i), 0.0f, 0.0f));
            StepAndCheck(world, kDt);
            EXPECT_TRUE(world.Events().empty());
        }
    };
    wander(0.0f); // to x = 10, over several cells

    world.SetEnabled(blade, true); // where the zone started
    StepAndCheck(world, kDt);
    // A zone still recorded at its starting place would pair with the blade here.
    EXPECT_TRUE(PairPhases(zone, blade).empty());
    // Now the blade goes to where the zone was last put, and the pair forms although the zone
    // itself did not move in this step.
    Move(blade, glm::vec3(10.0f, 0.0f, 0.0f));
    StepAndCheck(world, kDt);
    EXPECT_EQ(PairPhases(zone, blade), std::vector<Phase>{Phase::Enter});

    world.SetEnabled(blade, false);
    StepAndCheck(world, kDt);
    wander(10.0f); // to x = 20
    // Turning dynamic hands the pose over to the simulation. It has to start from x = 20, the last
    // place set, and not from where the zone was last met, x = 10.
    world.SetKinematic(zone, false);
    world.SetUseGravity(zone, true);
    for (int i = 0; i < 10; ++i)
        StepAndCheck(world, kDt);
    EXPECT_FLOAT_EQ(world.Position(zone).x, 20.0f);
    EXPECT_LT(world.Position(zone).y, 0.0f);
}

// Wide queries walk the members sorted by x; a body whose pose went bad, made among them, must
// not upset that order.
// Ids are slots with a generation: a newcomer in a freed slot gets an id of its own, the old id
// names nothing, and events still name the body that came first as a.
TEST_F(PhysicsWorldTest, RemovedBodysIdNamesNothingOnceANewcomerTakesItsSlot) {
    // The address of tag gives the removed body user data that is not null, so the null below
    // means that the id no longer leads anywhere.
    int tag = 0;
    BodyDesc goneDesc = Box(glm::vec3(1.0f), BodyKind::Kinematic);
    goneDesc.userData = &tag;
    const BodyId gone = world.Add(goneDesc, glm::vec3(20.0f, 0.0f, 0.0f), kNoRotation);
    world.Remove(gone);
    const BodyId older = Add(Box(glm::vec3(2.0f), BodyKind::None, true), glm::vec3(0.0f));
    const BodyId newer = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic), glm::vec3(0.5f, 0.0f, 0.0f));
    EXPECT_NE(older, gone);
    EXPECT_FALSE(world.Contains(gone));
    EXPECT_EQ(world.UserData(gone), nullptr);
    // 0 and two ids altered from valid ones: none was given out by this world, so none may be
    // taken for a body.
    for (const BodyId foreign : {BodyId(0), older ^ (1u << 20), newer + 1000})
        EXPECT_FALSE(world.Contains(foreign)) << foreign;
    StepAndCheck(world, kDt);
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_EQ(world.Events()[0].a, older);
    EXPECT_EQ(world.Events()[0].b, newer);
}

// Naming a body that is gone (or 0) is the caller's fault: debug builds stop, release builds
// leave the world as it was.
TEST_F(PhysicsWorldTest, CallsNamingAGoneBodyStopDebugBuildsAndChangeNothingOtherwise) {
    const BodyId floor = Add(Box(glm::vec3(10.0f, 1.0f, 10.0f), BodyKind::Static), glm::vec3(0.0f));
    const BodyId gone = Add(Sphere(0.5f, BodyKind::Dynamic), glm::vec3(0.0f, 3.0f, 0.0f));
    world.Remove(gone);
    const BodyId ball = Add(Sphere(0.5f, BodyKind::Dynamic), glm::vec3(0.0f, 0.9f, 0.0f)); // in its slot
    // Apart from Position, which only reads, each call would show on the ball if an old id reached
    // it through the shared slot: gone, switched off, moved, scaled, held or thrown upward.
    const std::vector<std::pair<const char*, std::function<void(BodyId)>>> calls = {
        {"Remove", [&](BodyId id) { world.Remove(id); }},
        {"SetEnabled", [&](BodyId id) { world.SetEnabled(id, false); }},
        {"SetPose", [&](BodyId id) { world.SetPose(id, glm::vec3(5.0f), kNoRotation); }},
        {"SetScale", [&](BodyId id) { world.SetScale(id, glm::vec3(3.0f)); }},
        {"SetKinematic", [&](BodyId id) { world.SetKinematic(id, true); }},
        {"AddImpulse", [&](BodyId id) { world.AddImpulse(id, glm::vec3(0.0f, 50.0f, 0.0f)); }},
        {"Position", [&](BodyId id) { (void)world.Position(id); }},
    };
    for (const auto& [name, call] : calls)
        for (const BodyId id : {gone, BodyId(0)}) {
            SCOPED_TRACE(name);
            // In debug builds the call has to die with this message, in a child process; in
            // release builds the macro just runs it here, and the checks below then show that the
            // world is unchanged.
            EXPECT_DEBUG_DEATH(call(id), "gone or was never");
        }
    // The first step of this world. An Enter shows that the ball is still enabled, dynamic and in
    // reach of the floor; a kinematic ball would report nothing against a static one.
    StepAndCheck(world, kDt);
    EXPECT_TRUE(world.Contains(ball));
    EXPECT_TRUE(world.IsEnabled(ball));
    EXPECT_NEAR(world.Position(ball).y, 0.9f, 0.05f) << "the ball rests on the floor, unpushed";
    EXPECT_EQ(PairPhases(floor, ball), std::vector<Phase>{Phase::Enter});
}

TEST_F(PhysicsWorldTest, BodyMovedToNoNumberMeetsNothingAndLeavesTheOthersFound) {
    std::vector<BodyId> reached; // a row from x 10.5 down to 0: the wide sphere reaches x 0 to 6
    // The row stands 1.5 apart and the spheres of 0.3 do not touch each other. The wide sphere
    // pairs up to 3.3 from x = 3, so it meets the five from 0 to 6 and misses the next at 7.5,
    // which is 4.5 away.
    for (int i = 7; i >= 0; --i) {
        if (i == 3) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            // Added with a good pose and then moved, in the middle of the row, so bodies are added
            // both before and after it.
            Move(Add(Sphere(0.3f, BodyKind::Kinematic, true), glm::vec3(0.0f)), glm::vec3(nan, 0.0f, nan));
        }
        const BodyId id = Add(Sphere(0.3f, BodyKind::Kinematic, true), glm::vec3(1.5f * i, 0.0f, 0.0f));
        if (i <= 4) reached.push_back(id);
    }
    std::sort(reached.begin(), reached.end());
    const BodyId wide = Add(Sphere(3.0f, BodyKind::None, true), glm::vec3(3.0f, 0.0f, 0.0f));
    StepAndCheck(world, kDt);

    std::vector<BodyId> entered;
    for (const ContactEvent& e : world.Events())
        if (e.phase == Phase::Enter && (e.a == wide || e.b == wide))
            entered.push_back(e.a == wide ? e.b : e.a);
    std::sort(entered.begin(), entered.end());
    EXPECT_EQ(entered, reached);
    // The query has the wide sphere's centre and radius, so it has to find the same bodies and the
    // wide sphere itself, which is taken out. The body without a valid position would make either
    // list too long.
    std::vector<BodyId> found = world.OverlapSphere(glm::vec3(3.0f, 0.0f, 0.0f), 3.0f, ~0u, true);
    std::erase(found, wide);
    EXPECT_EQ(found, reached);
}

} // namespace
} // namespace Platform
