/*
 * Runs whole scenes frame by frame and checks what colliders tell the components on their objects
 * and which collider a pointer press finds. Load builds a scene, Frames advances it, and Recorder
 * components write what they hear into the shared log, which Pick and Steps filter for the checks.
 * The trigger tests share one fixture whose Build takes a last adjustment of the two colliders
 * before the scene runs. Later parts cover reparenting and late listeners, picking through a
 * disabled box, soldiers made of several colliders, and a step started from within event delivery.
 */
#include "EngineFixture.h"

#include "platform/view/Camera.h"

#include <algorithm>
#include <cmath>

namespace Platform::Testing {
namespace {

// A 2 m trigger box at the origin and a kinematic ball of 0.5 m radius that the code moves
// along x through it, 5 cm a frame.
class TriggerTest : public EngineTest {
protected:
    // From here the ball stands at -1.52 after 30 moves and at -1.47 after 31, then at 1.48 and
    // 1.53 on the way out, so rounding cannot decide whether a step counts as inside.
    static constexpr float kStartX = -3.02f; // never exactly on the overlap's edge at |x| = 1.5

    // adjust runs last inside the load, when both colliders exist, so a test can switch one off or
    // add a listener before the first step.
    void Build(const std::function<void(Collider& zone, Collider& ball)>& adjust = nullptr) {
        Load([=, this](Scene& s) {
            GameObject& zone = s.CreateObject("Zone");
            BoxCollider& box = zone.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = glm::vec3(2.0f);
            // Logged at the start of a fixed step, so the marker comes before that step's trigger
            // calls and stepX holds the x they are judged by.
            AddRecorder(zone, "Zone").onFixedUpdate = [this](Recorder&) {
                stepX.push_back(ball->transform.position().x);
                log.push_back("step");
            };
            AddRecorder(zone, "ZoneOff").SetEnabled(false);

            ball = &s.CreateObject("Ball");
            ball->transform.SetLocalPosition({kStartX, 0, 0});
            ball->AddComponent<Rigidbody>().isKinematic = true;
            SphereCollider& sphere = ball->AddComponent<SphereCollider>();
            AddRecorder(*ball, "Ball").onUpdate = [](Recorder& r) {
                r.transform().SetLocalPosition(r.transform().localPosition() + glm::vec3(0.05f, 0, 0));
            };
            if (adjust) adjust(box, sphere);
        });
    }
    // The trigger entries of each physics step.
    std::vector<CallLog> Steps() const {
        // Each marker opens a new list and later trigger calls go into the newest one; calls
        // before the first marker are dropped, and a step without calls keeps an empty list.
        std::vector<CallLog> steps;
        for (const std::string& e : log) {
            if (e == "step")
                steps.emplace_back();
            else if (e.find(":Trigger") != std::string::npos && !steps.empty())
                steps.back().push_back(e);
        }
        return steps;
    }

    GameObject* ball = nullptr;
    std::vector<float> stepX; // where the ball stood when each step began
};

TEST_F(TriggerTest, KinematicBallMovedByCodeEntersOnceStaysEachStepAndExits) {
    Build();
    Frames(130);
    const std::vector<CallLog> steps = Steps();
    ASSERT_EQ(steps.size(), stepX.size());
    bool wasInside = false;
    int stays = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i << " at x " << stepX[i]);
        // The zone reaches 1 m from the origin and the ball 0.5 m from its centre, and the ball
        // moves along the x axis, so they overlap while |x| is below 1.5.
        const bool inside = std::abs(stepX[i]) < 1.5f;
        CallLog expected;
        if (inside && !wasInside)
            expected = {"Zone:TriggerEnter Ball", "Ball:TriggerEnter Zone"};
        else if (inside)
            expected = {"Zone:TriggerStay Ball", "Ball:TriggerStay Zone"};
        else if (wasInside)
            expected = {"Zone:TriggerExit Ball", "Ball:TriggerExit Zone"};
        EXPECT_EQ(steps[i], expected);
        stays += inside && wasInside;
        wasInside = inside;
    }
    EXPECT_FALSE(wasInside) << "the ball went all the way through";
    EXPECT_GT(stays, 40);
}

TEST_F(TriggerTest, DisabledColliderTakesPartInNothing) {
    struct Case {
        const char* name;
        std::function<void(Collider& zone, Collider& ball)> adjust;
    };
    const Case cases[] = {
        {"zone collider disabled", [](Collider& zone, Collider&) { zone.SetEnabled(false); }},
        {"ball collider disabled", [](Collider&, Collider& ball) { ball.SetEnabled(false); }},
        {"zone object inactive", [](Collider& zone, Collider&) { zone.gameObject().SetActive(false); }},
    };
    // Only a collider or the zone's object is switched off, so the ball still travels the whole
    // path, and its recorder would hear a pair that formed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Build(c.adjust);
        Frames(130);
        EXPECT_TRUE(Pick(log, {"Trigger"}).empty());
    }
}

TEST_F(TriggerTest, CollidersDisabledDuringTheOverlapStopStaying) {
    Collider* zone = nullptr;
    Build([&](Collider& z, Collider&) { zone = &z; });
    while (Pick(log, {"TriggerStay"}).empty())
        Frames(1);
    zone->SetEnabled(false);
    log.clear();
    // The ball moves another 1.5 m, from just inside the zone's edge to near its middle, so the
    // silence comes from the switch and not from leaving. An exit is not judged here.
    Frames(30);
    EXPECT_TRUE(Pick(log, {"TriggerEnter", "TriggerStay"}).empty());
}

// Who hears a pair's stays is remembered from step to step: a collider moved below a body whose
// object listens, or a listener added to the other side, hears the very next stays.
TEST_F(EngineTest, StaysReachListenersThatArriveDuringTheOverlap) {
    GameObject* zone = nullptr;
    GameObject* stick = nullptr;
    GameObject* holder = nullptr;
    Load([&](Scene& s) {
        zone = &s.CreateObject("Zone");
        BoxCollider& box = zone->AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = glm::vec3(2.0f);
        GameObject& arm = s.CreateObject("Arm");
        arm.AddComponent<Rigidbody>().isKinematic = true;
        stick = &s.CreateObject("Stick", &arm);
        stick->AddComponent<SphereCollider>();
        holder = &s.CreateObject("Holder");
        holder->AddComponent<Rigidbody>().isKinematic = true;
        AddRecorder(*holder, "Holder");
    });
    Frames(3);
    EXPECT_TRUE(Pick(log, {"Trigger"}).empty()) << "nobody listens yet";

    stick->SetParent(holder);
    Frames(3);
    const CallLog heard = Pick(log, {"Trigger"});
    EXPECT_FALSE(heard.empty());
    // As every entry has to be a stay, the move to another parent may not break the overlap into
    // an exit and a new enter.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Holder:TriggerStay Zone"),
              static_cast<std::ptrdiff_t>(heard.size()));

    log.clear();
    AddRecorder(*zone, "Zone");
    Frames(3);
    EXPECT_GT(std::count(log.begin(), log.end(), "Zone:TriggerStay Stick"), 0);
}

// A camera looking along +Z at a box with a second box right behind it.
class PickingTest : public EngineTest {
protected:
    void SetUp() override {
        Load([this](Scene& s) {
            GameObject& cam = s.CreateObject("Camera");
            cam.transform.SetLocalPosition({0, 0, -10});
            cam.AddComponent<Camera>();
            GameObject& front = s.CreateObject("Front");
            frontCollider = &front.AddComponent<BoxCollider>();
            AddRecorder(front, "Front");
            GameObject& back = s.CreateObject("Back");
            back.transform.SetLocalPosition({0, 0, 5});
            back.AddComponent<BoxCollider>().size = glm::vec3(3.0f);
            AddRecorder(back, "Back");
        });
        Frames(2);
    }
    void Tap() {
        engine.QueuePointer({PointerInput::Kind::Down, 0, {640, 360}});
        Frames(1);
        engine.QueuePointer({PointerInput::Kind::Up, 0, {640, 360}});
        Frames(1);
    }
    BoxCollider* frontCollider = nullptr;
};

TEST_F(PickingTest, PointerRayPassesThroughADisabledCollider) {
    Tap();
    EXPECT_EQ(Pick(log, {"Pointer"}), (CallLog{"Front:PointerDown", "Front:PointerUp"}));
    // Whichever frame of the six-frame step pattern the tap falls in.
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE(testing::Message() << "frame " << frame());
        frontCollider->SetEnabled(false);
        log.clear();
        // No frame runs between the switch and the tap, so the press has to respect the new state
        // even in a frame without a physics step.
        Tap();
        EXPECT_EQ(Pick(log, {"Pointer"}), (CallLog{"Back:PointerDown", "Back:PointerUp"}));
        frontCollider->SetEnabled(true);
        Frames(5); // seven frames a round: the next tap lands one frame later in the pattern
    }
}

// Two soldiers the way the battle builds them: a body with a capsule, a newcomer sphere and a hit
// box below it, every layer colliding with every other.
class SoldierPartsTest : public EngineTest {
protected:
    // The test reads the first letter of an object's name as the soldier it belongs to, so each
    // soldier's name needs a first letter of its own.
    GameObject& MakeSoldier(Scene& s, const std::string& name, glm::vec3 at, bool kinematic) {
        GameObject& root = s.CreateObject(name);
        root.transform.SetLocalPosition(at);
        Rigidbody& body = root.AddComponent<Rigidbody>();
        body.isKinematic = kinematic;
        body.freezeRotation = true;
        body.mass = 70.0f;
        CapsuleCollider& capsule = root.AddComponent<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        // Half the height, which puts the feet at the object's origin.
        capsule.center = {0.0f, 0.9f, 0.0f};
        AddRecorder(root, name);
        for (const char* part : {"Sense", "Head"}) {
            GameObject& o = s.CreateObject(name + part, &root);
            // Inside the soldier's own capsule, so its parts overlap from the start and would pair
            // if nothing kept them apart.
            o.transform.SetLocalPosition({0.0f, 1.2f, 0.0f});
            SphereCollider& sphere = o.AddComponent<SphereCollider>();
            sphere.isTrigger = true;
            sphere.radius = part[0] == 'S' ? 3.0f : 0.15f;
            AddRecorder(o, name + part);
        }
        return root;
    }
};

TEST_F(SoldierPartsTest, ASoldiersOwnPartsNeverPairAndAThrownSoldierLandsUpright) {
    GameObject* thrown = nullptr;
    Load([&](Scene& s) {
        GameObject& ground = s.CreateObject("Ground");
        ground.transform.SetLocalPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().size = {60.0f, 1.0f, 60.0f};
        thrown = &MakeSoldier(s, "A", {0.0f, 0.0f, 0.0f}, false);
        MakeSoldier(s, "B", {2.0f, 0.0f, 0.0f}, true);
    });
    Frames(3);
    const CallLog entered = Pick(log, {"TriggerEnter"});
    for (const std::string& e : entered) {
        // For "ASense:TriggerEnter B" this compares A with B; "ASense:TriggerEnter AHead" would
        // compare A with A and fail.
        const std::string self = e.substr(0, 1), other = e.substr(e.find(' ') + 1, 1);
        EXPECT_NE(self, other) << e << ": parts of one soldier";
    }
    EXPECT_NE(std::find(entered.begin(), entered.end(), "ASense:TriggerEnter B"), entered.end());
    EXPECT_NE(std::find(entered.begin(), entered.end(), "BSense:TriggerEnter A"), entered.end());

    // Away from B. Rising at 4 m/s gives about 4² / (2 · 9.81) = 0.82 m of height, and 0.82 s in
    // the air at 6 m/s covers about 4.9 m, so the last bit past 5 m is slid.
    thrown->GetComponent<Rigidbody>()->AddVelocityChange({-6.0f, 4.0f, 0.0f});
    float highest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        highest = std::max(highest, thrown->transform.position().y);
    }
    EXPECT_GT(highest, 0.7f);
    EXPECT_LT(thrown->transform.position().x, -5.0f);
    EXPECT_NEAR(thrown->transform.position().y, 0.0f, 0.02f) << "on its feet";
    EXPECT_GT((thrown->transform.rotation() * glm::vec3(0, 1, 0)).y, 0.9999f);
}

// A component stepping physics from inside the delivery of a step's events would have the
// events replaced under it: debug builds stop there.
class SteppingListener final : public Component {
public:
    void OnTriggerEnter(Collider&) override { PhysicsSystem::Of(scene()).FixedStep(0.02f); }
};

#ifndef NDEBUG
TEST_F(TriggerTest, PhysicsSteppedFromItsOwnEventDeliveryStopsDebugBuilds) {
    Build([](Collider& zone, Collider&) { zone.gameObject().AddComponent<SteppingListener>(); });
    // The death test runs the frames in a child process, so the stop does not end the test run;
    // the ball reaches the zone after 31 moves, well within 130 frames.
    EXPECT_DEATH(Frames(130), "inside its own event delivery");
}
#endif

} // namespace
} // namespace Platform::Testing
