#include "platform/physics/PhysicsWorld.h"

#include <cmath>

#include <gtest/gtest.h>

namespace Platform {
namespace {

using Phase = ContactEvent::Phase;

constexpr float kDt = 0.02f;
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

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

// Phases of the last step's events for the pair, in order.
std::vector<Phase> PhasesOf(const PhysicsWorld& world, BodyId x, BodyId y) {
    std::vector<Phase> phases;
    for (const ContactEvent& e : world.Events())
        if ((e.a == x && e.b == y) || (e.a == y && e.b == x)) phases.push_back(e.phase);
    return phases;
}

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
        return std::abs(t) <= 1.0f || std::sqrt(2.0f) * (std::abs(t) - 1.0f) < 0.5f;
    };

    bool wasInside = false;
    int enters = 0, exits = 0;
    for (int i = 0; i <= 28; ++i) {
        const float t = -4.9f + 0.35f * static_cast<float>(i);
        Move(mover, glm::vec3(t, t, 0.0f));
        world.Step(kDt);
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
        const BodyId idB =
            w.Add(Box(glm::vec3(2.0f), c.kindB, c.triggerB), glm::vec3(0.3f, 0.0f, 0.0f), kNoRotation);
        w.Step(kDt);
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
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Stay});

    world.SetEnabled(mover, false);
    EXPECT_FALSE(world.IsEnabled(mover));
    world.Step(kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Exit});
    for (int i = 0; i < 3; ++i) {
        Move(mover, glm::vec3(0.1f * static_cast<float>(i), 0.0f, 0.0f));
        world.Step(kDt);
        EXPECT_TRUE(world.Events().empty());
    }
    EXPECT_TRUE(world.OverlapSphere(glm::vec3(0.0f), 3.0f, ~0u, true) == std::vector<BodyId>{trigger});
    EXPECT_FALSE(world.Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), 10.0f).has_value());
    EXPECT_FALSE(world.SphereCast(glm::vec3(0.0f, 5.0f, 0.0f), 0.2f, glm::vec3(0, -1, 0), 10.0f).has_value());

    world.SetEnabled(mover, true);
    world.Step(kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Enter});
    EXPECT_EQ(world.Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), 10.0f)->body, mover);
}

TEST_F(PhysicsWorldTest, RemovedBodyNeverAppearsInLaterEvents) {
    const BodyId trigger = Add(Box(glm::vec3(2.0f), BodyKind::None, true), glm::vec3(0.0f));
    const BodyId mover = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic), glm::vec3(0.0f));
    const BodyId other = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic), glm::vec3(0.2f, 0.0f, 0.0f));
    world.Step(kDt);
    ASSERT_EQ(world.Events().size(), 2u);

    world.Remove(mover);
    EXPECT_FALSE(world.Contains(mover));
    for (int i = 0; i < 2; ++i) {
        world.Step(kDt);
        ASSERT_EQ(world.Events().size(), 1u);
        EXPECT_EQ(PairPhases(trigger, other), std::vector<Phase>{Phase::Stay});
    }
}

TEST_F(PhysicsWorldTest, LayerMatrixBlocksEventsAndCollisions) {
    EXPECT_TRUE(world.LayersCollide(3, 5));
    world.SetLayerCollision(5, 3, false);
    EXPECT_FALSE(world.LayersCollide(3, 5));
    EXPECT_FALSE(world.LayersCollide(5, 3));
    EXPECT_TRUE(world.LayersCollide(3, 3));

    const BodyId trigger = Add(Box(glm::vec3(2.0f), BodyKind::None, true, 3), glm::vec3(0.0f));
    const BodyId mover = Add(Box(glm::vec3(1.0f), BodyKind::Kinematic, false, 5), glm::vec3(0.0f));
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());

    world.SetLayerCollision(3, 5, true);
    world.Step(kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Enter});
    world.SetLayerCollision(3, 5, false);
    world.Step(kDt);
    EXPECT_EQ(PairPhases(trigger, mover), std::vector<Phase>{Phase::Exit});

    // Bodies on layers that do not collide pass through each other.
    Add(Box(glm::vec3(10.0f, 1.0f, 10.0f), BodyKind::None, false, 3), glm::vec3(0.0f, -3.0f, 0.0f));
    const BodyId ball = Add(Sphere(0.5f, BodyKind::Dynamic, false, 5), glm::vec3(0.0f, -1.0f, 0.0f));
    for (int i = 0; i < 50; ++i)
        world.Step(kDt);
    EXPECT_LT(world.Position(ball).y, -4.0f);
}

TEST_F(PhysicsWorldTest, TwoTriggersEnteredInOneStepBothEnterInPairOrder) {
    const BodyId left = Add(Box(glm::vec3(1.0f), BodyKind::None, true), glm::vec3(-0.4f, 0.0f, 0.0f));
    const BodyId right = Add(Box(glm::vec3(1.0f), BodyKind::None, true), glm::vec3(0.4f, 0.0f, 0.0f));
    const BodyId mover = Add(Box(glm::vec3(0.5f), BodyKind::Kinematic), glm::vec3(0.0f, 10.0f, 0.0f));
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());

    Move(mover, glm::vec3(0.0f));
    world.Step(kDt);
    ASSERT_EQ(world.Events().size(), 2u);
    EXPECT_EQ(world.Events()[0].phase, Phase::Enter);
    EXPECT_EQ(world.Events()[0].a, left);
    EXPECT_EQ(world.Events()[0].b, mover);
    EXPECT_EQ(world.Events()[1].phase, Phase::Enter);
    EXPECT_EQ(world.Events()[1].a, right);
    EXPECT_EQ(world.Events()[1].b, mover);
}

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
            w.Step(kDt);
            ++steps;
        }
        ASSERT_EQ(w.Events().size(), 1u);
        const ContactEvent& enter = w.Events()[0];
        EXPECT_EQ(enter.phase, Phase::Enter);
        EXPECT_FALSE(enter.trigger);
        EXPECT_EQ(enter.a, std::min(ball, floor));
        // Reported from b toward a; seen from the floor it points up.
        const glm::vec3 up = enter.a == ball ? enter.normal : -enter.normal;
        EXPECT_NEAR(up.y, 1.0f, 1e-3f);
        EXPECT_NEAR(w.Position(ball).y, 1.0f, 0.1f);
        // Falling 2 m takes about 0.64 s.
        EXPECT_NEAR(static_cast<float>(steps) * kDt, 0.64f, 0.06f);

        // A resting sphere keeps touching: Stay every step, no Exit/Enter flicker, also once asleep.
        for (int i = 0; i < 150; ++i) {
            w.Step(kDt);
            ASSERT_EQ(PhasesOf(w, ball, floor), std::vector<Phase>{Phase::Stay}) << "step " << i;
        }
        EXPECT_NEAR(w.Position(ball).y, 1.0f, 0.02f);
        EXPECT_NEAR(w.Velocity(ball).y, 0.0f, 0.05f);

        // The sphere is asleep by now; a trigger placed around it still notices it.
        const BodyId zone =
            w.Add(Box(glm::vec3(2.0f), BodyKind::None, true), glm::vec3(0, 1, 0), kNoRotation);
        w.Step(kDt);
        EXPECT_EQ(PhasesOf(w, zone, ball), std::vector<Phase>{Phase::Enter});
        w.Step(kDt);
        EXPECT_EQ(PhasesOf(w, zone, ball), std::vector<Phase>{Phase::Stay});
        w.Remove(zone);

        // Taking the floor away wakes the sphere and it falls again.
        w.Remove(floor);
        w.Step(kDt);
        EXPECT_TRUE(w.Events().empty());
        for (int i = 0; i < 10; ++i)
            w.Step(kDt);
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
        world.Step(kDt);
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
    world.Step(kDt);
    EXPECT_NEAR(glm::length(world.Velocity(ball) - glm::vec3(1, 3, 2)), 0.0f, 1e-4f);

    world.SetUseGravity(ball, true);
    world.Step(kDt);
    EXPECT_NEAR(world.Velocity(ball).y, 3.0f - 9.81f * kDt, 1e-3f);

    world.SetKinematic(ball, true);
    const glm::vec3 frozen = world.Position(ball);
    for (int i = 0; i < 5; ++i)
        world.Step(kDt);
    EXPECT_EQ(world.Position(ball), frozen);
    world.SetKinematic(ball, false);
    world.Step(kDt);
    EXPECT_LT(world.Position(ball).y, frozen.y);
}

TEST_F(PhysicsWorldTest, RaycastFindsNearestAndSkipsTriggersUnlessAsked) {
    const BodyId trigger = Add(Box(glm::vec3(1.0f), BodyKind::None, true), glm::vec3(1.5f, 0.0f, 0.0f));
    const BodyId near = Add(Box(glm::vec3(1.0f), BodyKind::None, false, 2), glm::vec3(3.0f, 0.0f, 0.0f));
    const BodyId far = Add(Box(glm::vec3(1.0f), BodyKind::Static), glm::vec3(6.0f, 0.0f, 0.0f));
    const glm::vec3 origin(0.0f);
    const glm::vec3 dir(2.0f, 0.0f, 0.0f); // need not be unit length

    auto hit = world.Raycast(origin, dir, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, near);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);

    EXPECT_EQ(world.Raycast(origin, dir, 100.0f, ~0u, true)->body, trigger);
    EXPECT_EQ(world.Raycast(origin, dir, 100.0f, ~(1u << 2))->body, far);
    EXPECT_NEAR(world.Raycast(origin, dir, 100.0f, ~(1u << 2))->distance, 5.5f, 1e-3f);
    EXPECT_FALSE(world.Raycast(origin, dir, 2.4f).has_value());
    EXPECT_FALSE(world.Raycast(origin, -dir, 100.0f, ~0u, true).has_value());
}

TEST_F(PhysicsWorldTest, OverlapSphereHonoursLayerMaskTriggersAndRealShapes) {
    const BodyId a = Add(Box(glm::vec3(1.0f), BodyKind::None, false, 1), glm::vec3(0.0f));
    const BodyId b = Add(Sphere(0.5f, BodyKind::Dynamic, false, 4), glm::vec3(1.2f, 0.0f, 0.0f));
    const BodyId t = Add(Box(glm::vec3(1.0f), BodyKind::None, true, 1), glm::vec3(-1.2f, 0.0f, 0.0f));
    // Its bounds reach into the probe, its shape does not.
    Add(Box(glm::vec3(1.0f), BodyKind::None, false, 1), glm::vec3(1.3f, 1.3f, 0.0f));
    const glm::vec3 c(0.0f);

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
    auto hit = world.SphereCast(origin, 0.5f, dir, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, ledge);
    // Bullet's sweep is a little loose on edges.
    EXPECT_NEAR(hit->distance, 2.2f, 0.05f);
    EXPECT_NEAR(glm::length(hit->normal - glm::vec3(-0.6f, -0.8f, 0.0f)), 0.0f, 0.05f);
    EXPECT_FALSE(world.SphereCast(origin, 0.3f, dir, 10.0f).has_value());
    EXPECT_FALSE(world.SphereCast(origin, 0.5f, dir, 2.1f).has_value());
    EXPECT_EQ(world.SphereCast(origin, 0.5f, dir, 10.0f, ~0u, true)->body, trigger);

    Move(ledge, glm::vec3(3.0f, 0.3f, 0.0f));
    hit = world.SphereCast(origin, 0.5f, dir, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 2.0f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
}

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

        w.SetScale(id, c.scale * 2.0f);
        EXPECT_NEAR(w.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), 20.0f)->point.y, c.top * 2.0f, 1e-3f);
    }
}

} // namespace
} // namespace Platform
