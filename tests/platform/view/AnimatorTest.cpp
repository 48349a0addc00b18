/*
 * Runs an animator frame by frame on a small humanoid rig and checks its states, poses, clip
 * events and root motion. Most tests call Build first, which loads the rig and sets the fixture's
 * pointers, then set parameters or triggers, step frames and read the animator or the parts'
 * transforms. A trigger or parameter moves the machine only when a frame runs, while Play and
 * SetController act at once. The swing tests record a sample per frame and look up the moments of
 * the strike by normalized time. Expected frame counts rest on 60 frames a second.
 */
#include "EngineFixture.h"

#include "platform/core/SameBits.h"

#include "platform/view/Animator.h"
#include "platform/view/HumanoidClips.h"

#include <cmath>
#include <memory>

namespace Platform::Testing {
namespace {

using Clips::SwingSettings;

// Degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
    // lift the dot product just above 1, where acos would give NaN, hence the limit. The result is
    // doubled because quaternions hold half angles: a dot of 0.7071 gives 45, so 90 degrees.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

// A clip that holds one pose of the right arm.
ProceduralClip Hold(glm::vec3 armEuler) {
    ProceduralClip clip;
    clip.duration = 1.0f;
    clip.loop = true;
    // Equal keys at both ends keep the pose constant through the loop, so a test can tell a blend
    // or a foreign move from the clip's own motion.
    clip.Rotate("ArmR", {{0.0f, armEuler}, {1.0f, armEuler}});
    return clip;
}

// The strike is centred on the hit: it runs from 0.4 - 0.09 = 0.31 s to 0.49 s, which is 0.3875 to
// 0.6125 of the clip, with the hit at 0.5.
const SwingSettings kSwing{
    .arc = 140.0f, .duration = 0.8f, .hitTime = 0.4f, .strikeTime = 0.18f, .strikeEvent = "Strike"};

// Idle, Run (root motion from "Speed" at 2 m/s a unit), an attack from any state on the
// trigger "Attack" that returns to Idle at its end, and a held "Raised" pose on "Raise".
std::shared_ptr<AnimatorController> FighterController() {
    // Tests change states[2] (Attack) and transitions[4] (Idle to Raised) by index, so new entries
    // belong at the end. Order also decides which of two ready transitions is taken first.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", Clips::Idle());
    c->AddState("Run", Clips::Run()).RootMotion("Speed", 2.0f);
    c->AddState("Attack", Clips::Swing(kSwing));
    c->AddState("Raised", Hold({-90, 0, 0}));
    c->AddTransition("Idle", "Run").WhenTrue("Run").Blend(0.2f);
    c->AddTransition("Run", "Idle").WhenFalse("Run").Blend(0.2f);
    c->AddTransition("", "Attack").OnTrigger("Attack").Blend(0.05f);
    c->AddTransition("Attack", "Idle").ExitTime(1.0f).Blend(0.1f);
    c->AddTransition("Idle", "Raised").WhenTrue("Raise").Blend(0.25f);
    c->AddTransition("Raised", "Idle").WhenFalse("Raise").Blend(0.25f);
    return c;
}

// A humanoid rig as the clip library expects it, facing +Z, with a blade in the right hand
// whose trigger volume runs on from the hand along the arm.
class AnimatorTest : public EngineTest {
protected:
    // Loads a scene with the fighter and overwrites the pointers below, so a test that builds in a
    // loop must not keep those of an earlier round. Parts get positions but no rotations, which
    // makes the identity their rest rotation. A null controller is allowed.
    void Build(std::shared_ptr<const AnimatorController> controller, glm::vec3 at = glm::vec3(0.0f),
               glm::vec3 euler = glm::vec3(0.0f), const std::function<void(Scene&)>& more = nullptr) {
        Load([=, this](Scene& s) {
            fighter = &s.CreateObject("Fighter");
            fighter->transform.SetLocalPosition(at);
            fighter->transform.SetLocalRotation(EulerToQuat(euler));
            fighter->AddComponent<Rigidbody>().isKinematic = true;
            animator = &fighter->AddComponent<Animator>();
            animator->SetController(controller);
            GameObject& rig = s.CreateObject("Rig", fighter);
            GameObject& body = s.CreateObject("Body", &rig);
            body.transform.SetLocalPosition({0.0f, 1.0f, 0.0f});
            s.CreateObject("Head", &body).transform.SetLocalPosition({0.0f, 0.7f, 0.0f});
            s.CreateObject("ArmL", &body).transform.SetLocalPosition({-0.35f, 0.45f, 0.0f});
            arm = &s.CreateObject("ArmR", &body);
            arm->transform.SetLocalPosition({0.35f, 0.45f, 0.0f});
            blade = &s.CreateObject("Blade", arm);
            // The shoulder is at height 1.0 + 0.45 = 1.45. The hand lies 0.75 below it and the
            // blade adds 0.7, so the tip reaches 1.45 from the shoulder.
            blade->transform.SetLocalPosition({0.0f, -0.75f, 0.0f});
            BoxCollider& edge = blade->AddComponent<BoxCollider>();
            edge.isTrigger = true;
            // Centred half its length down, the box spans 0 to -0.7 from the hand; RecordSwing
            // samples its far end as the tip.
            edge.center = {0.0f, -0.35f, 0.0f};
            edge.size = {0.06f, 0.7f, 0.06f};
            // The fourth letter of the name picks the side. The legs hang from the rig and not
            // from the body, so a turn of the body leaves them in place.
            for (const char* leg : {"LegL", "LegR"})
                s.CreateObject(leg, &rig).transform.SetLocalPosition(
                    {leg[3] == 'L' ? -0.15f : 0.15f, 1.0f, 0.0f});
            // Runs last, when the fixture's pointers are already set, so the callback may use
            // them.
            if (more) more(s);
        });
    }
    // Frames until `done` holds (at most `limit`); the number of frames run.
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before the first frame, so one that already holds gives 0. A
        // result equal to the limit can mean that it never came true; the caller has to check the
        // state itself.
        int n = 0;
        while (!done() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }

    struct Sample {
        float time;     // normalized, in the attack
        glm::vec3 tip;  // of the blade, in the world
        // Counts the whole log and not just this attack, so a test that expects exact numbers
        // needs a log without entries beforehand.
        size_t touches; // trigger entries so far
    };
    // Every frame of one attack, from its trigger until the machine has left it.
    std::vector<Sample> RecordSwing() {
        animator->SetTrigger("Attack");
        std::vector<Sample> samples;
        // The trigger is taken only when a frame runs, so the first pass must not look at the
        // state yet. The last sample comes from the frame that left the attack and so carries the
        // final touch count. There is no frame limit: the controller needs a way out of Attack.
        while (samples.empty() || animator->IsInState("Attack")) {
            Frames(1);
            samples.push_back({animator->NormalizedTime(),
                               blade->transform.TransformPoint({0.0f, -0.7f, 0.0f}),
                               Pick(log, {"TriggerEnter"}).size()});
        }
        return samples;
    }
    // The sample nearest in time; on a tie the earlier one stays. The list must not be empty. At
    // speed 1 the attack advances 1/48 a frame, so asking for 0.3875 finds frame 19 at 0.3958.
    static Sample At(const std::vector<Sample>& samples, float normalized) {
        const Sample* best = &samples.front();
        for (const Sample& s : samples)
            if (std::abs(s.time - normalized) < std::abs(best->time - normalized)) best = &s;
        return *best;
    }

    // These point into the scene that Build loads and are null before it.
    GameObject* fighter = nullptr;
    GameObject* arm = nullptr;
    GameObject* blade = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerStartsTheAttackWhichReturnsToIdleAtItsExitTime) {
    struct Case {
        float speed;
        int framesOfAttack; // 0.8 s of clip at 60 frames a second, over the speed
    };
    for (const Case c : {Case{1.0f, 48}, Case{2.0f, 24}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        Build(FighterController());
        animator->speed = c.speed;
        Frames(3);
        EXPECT_TRUE(animator->IsInState("Idle"));
        EXPECT_EQ(animator->CurrentStateName(), "Idle");

        animator->SetTrigger("Attack");
        Frames(1);
        EXPECT_TRUE(animator->IsInState("Attack"));
        EXPECT_FALSE(animator->IsTriggerSet("Attack")) << "the transition uses the trigger up";
        // The frame that takes the transition adds no time to the new state, which is why the
        // counts below start from exactly zero.
        EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);

        // At speed 1, 24 frames reach 24/48 = 0.5, 23 more reach 47/48, still inside the attack,
        // and the next one reaches 1.0 and leaves. At speed 2 the steps are 12, 11 and 1.
        Frames(c.framesOfAttack / 2);
        EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
        Frames(c.framesOfAttack / 2 - 1);
        EXPECT_TRUE(animator->IsInState("Attack"));
        Frames(1);
        EXPECT_TRUE(animator->IsInState("Idle"));
    }
}

TEST_F(AnimatorTest, EachKindOfConditionTakesItsTransition) {
    struct Case {
        const char* name;
        std::function<void(AnimatorTransition&)> condition;
        std::function<void(Animator&)> beforeHolding; // must not move the machine
        std::function<void(Animator&)> holding;
    };
    // The float cases first sit exactly on their limit, 0.5 or 0.1, which shows that the
    // comparisons are strict. The trigger case first sets a bool of the same name, which must not
    // count as a trigger.
    const Case cases[] = {
        {"bool true", [](AnimatorTransition& t) { t.WhenTrue("Go"); },
         [](Animator& a) { a.SetBool("Go", false); }, [](Animator& a) { a.SetBool("Go", true); }},
        {"bool false", [](AnimatorTransition& t) { t.WhenFalse("Stay"); },
         [](Animator& a) { a.SetBool("Stay", true); }, [](Animator& a) { a.SetBool("Stay", false); }},
        {"float above", [](AnimatorTransition& t) { t.WhenGreater("Speed", 0.5f); },
         [](Animator& a) { a.SetFloat("Speed", 0.5f); }, [](Animator& a) { a.SetFloat("Speed", 0.6f); }},
        {"float below", [](AnimatorTransition& t) { t.WhenLess("Speed", 0.1f); },
         [](Animator& a) { a.SetFloat("Speed", 0.1f); }, [](Animator& a) { a.SetFloat("Speed", 0.05f); }},
        {"trigger", [](AnimatorTransition& t) { t.OnTrigger("Go"); },
         [](Animator& a) { a.SetBool("Go", true); },
         [](Animator& a) { a.SetTrigger(Animator::ParameterId("Go")); }},
        {"bool and float both", [](AnimatorTransition& t) { t.WhenTrue("Go").WhenGreater("Speed", 1.0f); },
         [](Animator& a) {
             // One condition of the two is not enough: 0.5 is not above 1.0, so the machine waits
             // until Speed becomes 2.0.
             a.SetBool("Go", true);
             a.SetFloat("Speed", 0.5f);
         },
         [](Animator& a) { a.SetFloat("Speed", 2.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("Waiting", Clips::Idle());
        controller->AddState("Gone", Clips::Idle());
        c.condition(controller->AddTransition("Waiting", "Gone"));
        Build(controller);
        // Set before the first frame, so that the machine never sees the condition hold too early.
        // The five frames then give a wrong transition time to show itself.
        c.beforeHolding(*animator);
        Frames(5);
        EXPECT_TRUE(animator->IsInState("Waiting"));
        c.holding(*animator);
        Frames(1);
        EXPECT_TRUE(animator->IsInState("Gone"));
    }
}

TEST_F(AnimatorTest, CrossFadeStartsFromTheShownPoseAndEndsOnTheNewState) {
    struct Case {
        const char* name;
        float blend;
        bool interruptHalfway; // back to Idle halfway through the fade
    };
    for (const Case c :
         {Case{"cut", 0.0f, false}, Case{"fade", 0.25f, false}, Case{"interrupted fade", 0.25f, true}}) {
        SCOPED_TRACE(c.name);
        auto controller = FighterController();
        // The transition from Idle to Raised. Only the way in changes; the way back keeps its
        // blend of 0.25 s.
        controller->transitions[4].blendDuration = c.blend;
        Build(controller);
        Frames(10);
        std::vector<glm::quat> shown{arm->transform.localRotation()};
        animator->SetBool("Raise", true);
        for (int i = 0; i < 40; ++i) {
            // A fade of 0.25 s lasts 15 frames, so after 8 of them the arm is about halfway up
            // when the machine is sent back.
            if (c.interruptHalfway && i == 8) animator->SetBool("Raise", false);
            Frames(1);
            shown.push_back(arm->transform.localRotation());
        }
        // The largest turn between neighbouring frames tells a cut from a fade: 90 degrees at once
        // against an average of 6 a frame over 15 frames. The limit of 10 leaves room for an eased
        // blend.
        float largestStep = 0.0f;
        for (size_t i = 1; i < shown.size(); ++i)
            largestStep = std::max(largestStep, AngleBetween(shown[i - 1], shown[i]));
        if (c.blend == 0.0f) {
            EXPECT_GT(largestStep, 80.0f) << "a cut shows the raised arm at once";
        } else {
            EXPECT_LT(AngleBetween(shown[0], shown[1]), 1.0f) << "the fade starts where the arm was";
            EXPECT_LT(largestStep, 10.0f) << "no frame jumps";
        }
        // Forty frames outlast the fade, so nothing of the old pose may remain.
        if (!c.interruptHalfway)
            EXPECT_LT(AngleBetween(arm->transform.localRotation(), EulerToQuat({-90, 0, 0})), 0.01f);
        else
            EXPECT_TRUE(animator->IsInState("Idle"));
    }
}

TEST_F(AnimatorTest, SwingSweepsTheBladeThroughAnArcInFrontAndOverAHitBox) {
    CallLog touched;
    GameObject* target = nullptr;
    // Front left of the fighter at shoulder height: only the second half of the strike reaches it.
    Build(FighterController(), glm::vec3(0.0f), glm::vec3(0.0f), [&](Scene& s) {
        target = &s.CreateObject("Target");
        // The box covers x from -0.5 to -0.2, y from 1.15 to 1.45 and z from 0.65 to 0.95, which
        // the blade enters only after passing straight ahead.
        target->transform.SetLocalPosition({-0.35f, 1.3f, 0.8f});
        target->AddComponent<BoxCollider>().size = glm::vec3(0.3f);
        AddRecorder(*target, "Target");
    });
    // Also makes sure that the touch counts of the samples start from zero.
    Frames(30);
    EXPECT_TRUE(Pick(log, {"TriggerEnter"}).empty()) << "the blade hangs clear of the target at rest";

    const std::vector<Sample> samples = RecordSwing();
    auto at = [&](float normalized) { return At(samples, normalized); };
    // These come to 0.3875, 0.5 and 0.6125; the nearest recorded frames are 19, 24 and 29 of 48.
    const float start = (kSwing.hitTime - 0.5f * kSwing.strikeTime) / kSwing.duration;
    const float hit = kSwing.hitTime / kSwing.duration;
    const float end = (kSwing.hitTime + 0.5f * kSwing.strikeTime) / kSwing.duration;
    const Sample wound = at(start), middle = at(hit), through = at(end);
    SCOPED_TRACE(testing::Message() << "tip wound " << testing::PrintToString(wound.tip) << " hit "
                                    << testing::PrintToString(middle.tip) << " through "
                                    << testing::PrintToString(through.tip));
    // Wound up to the right, straight ahead at the hit, across to the left; all in front of
    // the body, between the hips and the top of the head.
    EXPECT_GT(wound.tip.x, 1.0f);
    // With the arm straight ahead the tip keeps the shoulder's x of 0.35 and lies nearly its full
    // reach of 1.45 in front.
    EXPECT_NEAR(middle.tip.x, 0.35f, 0.15f);
    EXPECT_GT(middle.tip.z, 1.4f);
    EXPECT_LT(through.tip.x, -0.8f);
    for (const Sample* s : {&wound, &middle, &through}) {
        EXPECT_GT(s->tip.z, 0.2f);
        EXPECT_GT(s->tip.y, 0.8f);
        EXPECT_LT(s->tip.y, 2.0f);
    }
    // The tip sweeps right to left without turning back during the strike.
    float lastX = wound.tip.x;
    for (const Sample& s : samples) {
        // Leaves out the wind-up and the recovery, where the blade may move the other way. Each
        // remaining sample must lie strictly further left than the one before.
        if (s.time <= wound.time || s.time > through.time) continue;
        EXPECT_LT(s.tip.x, lastX) << "at " << s.time;
        lastX = s.tip.x;
    }

    EXPECT_EQ(middle.touches, 0u) << "not reached before the hit";
    // The count is the same at the end of the strike and after the attack, so the blade's return
    // does not enter the target again.
    EXPECT_EQ(samples.back().touches, 1u) << "the blade swept over the target once";
    EXPECT_EQ(through.touches, 1u);
}

TEST_F(AnimatorTest, EverySwingPathCrossesTheFrontAtTheHitTime) {
    struct Case {
        Clips::SwingPath path;
        int axis;      // along which the tip crosses: x across, y down
        float towards; // the sign of its travel
    };
    const Case cases[] = {
        {Clips::SwingPath::Forehand, 0, -1.0f},
        {Clips::SwingPath::Backhand, 0, 1.0f},
        {Clips::SwingPath::Overhead, 1, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(c.path));
        auto controller = FighterController();
        Clips::SwingSettings swing = kSwing;
        swing.path = c.path;
        // Replaces the Attack state's clip before Build hands the controller to the animator. The
        // timing stays that of kSwing, so the same normalized times apply to each path.
        controller->states[2].clip = Clips::Swing(swing);
        Build(controller);
        Frames(5);
        const std::vector<Sample> samples = RecordSwing();
        const float hit = kSwing.hitTime / kSwing.duration, half = 0.5f * kSwing.strikeTime / kSwing.duration;
        const Sample wound = At(samples, hit - half), middle = At(samples, hit),
                     through = At(samples, hit + half);
        // All paths meet at one point: the arm level and straight ahead from the shoulder at
        // (0.35, 1.45, 0), with the tip about 1.45 in front.
        EXPECT_NEAR(middle.tip.x, 0.35f, 0.15f);
        EXPECT_NEAR(middle.tip.y, 1.45f, 0.15f);
        EXPECT_GT(middle.tip.z, 1.4f);
        // The sign turns travel in the expected direction into a positive distance: a fall of 1.1
        // along y gives -1.1 * -1 = 1.1, while a swing the wrong way fails as negative.
        EXPECT_GT((through.tip[c.axis] - wound.tip[c.axis]) * c.towards, 1.0f)
            << testing::PrintToString(wound.tip) << " to " << testing::PrintToString(through.tip);
    }
}

TEST_F(AnimatorTest, ClipEventsFireOncePerPassWhileTheirListenerLives) {
    auto controller = FighterController();
    ProceduralClip ticking = Hold({0, 0, 0});
    // Cutting the length does not change the pose, as both keys are equal. Event times are
    // fractions of the clip, so 0.5 means 0.25 s here.
    ticking.duration = 0.5f;
    ticking.Event(0.0f, "Begin").Event(0.5f, "Half");
    controller->AddState("Ticking", ticking);
    Build(controller);
    std::vector<std::pair<std::string, float>> heard;
    GameObject* listener = &scene().CreateObject("Listener");
    animator->AddEventListener(*listener, [&](const std::string& name) {
        // Reads the time inside the callback, as the clip has moved on by the time the test looks.
        heard.push_back({name, animator->NormalizedTime()});
    });
    Frames(5);

    // Two swings: one strike event each, at the start of the strike.
    for (int swing = 1; swing <= 2; ++swing) {
        animator->SetTrigger("Attack");
        Frames(1);
        EXPECT_TRUE(animator->IsInState("Attack"));
        FramesUntil([&] { return animator->IsInState("Idle"); });
        // The list is not cleared between swings, so a second event in either swing would make it
        // too long.
        ASSERT_EQ(heard.size(), static_cast<size_t>(swing));
        EXPECT_EQ(heard.back().first, "Strike");
        const float strikeStart = (kSwing.hitTime - 0.5f * kSwing.strikeTime) / kSwing.duration;
        // An event fires on the first frame at or past its time. One frame is 1/48 of the clip, so
        // 0.3875 is heard at 0.3958 and must come before 0.4083.
        EXPECT_GE(heard.back().second, strikeStart);
        EXPECT_LT(heard.back().second, strikeStart + 1.0f / 60.0f / kSwing.duration);
    }

    // A loop of 0.5 s played for 1.3 s: "Begin" at 0, 0.5 and 1.0 s, "Half" at 0.25, 0.75 and 1.25 s.
    heard.clear();
    EXPECT_TRUE(animator->Play("Ticking"));
    // 78 frames are 1.3 s, between the last "Half" at 1.25 s and the next "Begin" at 1.5 s, so a
    // frame more or less would not change the list.
    Frames(78);
    std::vector<std::string> names;
    for (const auto& h : heard)
        names.push_back(h.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Begin", "Half", "Begin", "Half", "Begin", "Half"}));

    heard.clear();
    scene().Destroy(*listener);
    // Another second of the loop would bring two of each event if the listener were still called.
    Frames(60);
    EXPECT_TRUE(heard.empty()) << "a destroyed owner's listener is not called";
}

TEST_F(AnimatorTest, DampedFloatCoversAbout63PercentInItsDampTime) {
    // Parameters work without a controller. The driver sets the float once a frame with that
    // frame's time, as damping needs repeated calls.
    Build(nullptr, {}, {}, [this](Scene& s) {
        AddRecorder(s.CreateObject("Driver"), "Driver").onUpdate = [this](Recorder& r) {
            animator->SetFloat("Speed", 1.0f, 0.1f, r.time().deltaTime);
        };
    });
    Frames(6); // 0.1 s
    // Each of the six steps leaves exp(-1/6) of the gap, together exp(-1), so the value is 0.632.
    // The tight tolerance holds only for an exponential approach, not for a linear one.
    EXPECT_NEAR(animator->GetFloat("Speed"), 1.0f - std::exp(-1.0f), 1e-4f);
    // After 60 frames, ten damp times, the gap is exp(-10), about 0.00005, which is within the
    // tolerance.
    Frames(54);
    EXPECT_NEAR(animator->GetFloat("Speed"), 1.0f, 1e-4f);
    EXPECT_EQ(animator->GetFloat(Animator::ParameterId("Speed")), animator->GetFloat("Speed"));
}

TEST_F(AnimatorTest, RootMotionMovesAlongTheFacingAtTheSpeedParameter) {
    struct Case {
        const char* name;
        bool apply;
        bool direction; // from "H" and "V" instead of straight forward
        glm::vec3 perSecond;
    };
    // Facing +X (turned 90 degrees), "Speed" 1.5 at 2 m/s a unit: 3 m/s.
    const Case cases[] = {
        {"applied", true, false, {3, 0, 0}},
        {"reported only", false, false, {3, 0, 0}},
        {"sideways by direction", true, true, {0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = std::make_shared<AnimatorController>();
        AnimatorState& run = controller->AddState("Run", Clips::Run()).RootMotion("Speed", 2.0f);
        if (c.direction) run.RootMotionDirection("H", "V");
        // Starts away from the origin, so that a position taken for a distance would show.
        Build(controller, {1, 0, 2}, {0, 90, 0});
        animator->applyRootMotion = c.apply;
        animator->SetFloat("Speed", 1.5f);
        // Zero on both axes must not stop the cases that move straight forward: they do not read
        // these parameters.
        animator->SetFloat("H", 0.0f);
        animator->SetFloat("V", 0.0f);
        if (c.direction) animator->SetFloat("H", -1.0f); // to the fighter's left: world +Z
        Frames(60);
        const glm::vec3 step = c.perSecond * kFrame;
        // The step of the last frame, 3 / 60 = 0.05 m, is reported whether or not it is applied,
        // so other code can do the moving.
        EXPECT_NEAR(glm::length(animator->deltaPosition() - step), 0.0f, 1e-5f);
        const glm::vec3 moved = fighter->transform.position() - glm::vec3(1, 0, 2);
        EXPECT_NEAR(glm::length(moved - (c.apply ? c.perSecond : glm::vec3(0.0f))), 0.0f, 1e-3f);
    }
}

TEST_F(AnimatorTest, PlayJumpsAndUnknownStatesWarnOnce) {
    CallLog warnings;
    // Set before Build, because the unknown target state is reported when the controller is put in
    // place.
    engine.warningSink = [&warnings](const std::string& w) { warnings.push_back(w); };
    auto controller = FighterController();
    controller->AddTransition("Idle", "Flying").OnTrigger("Fly");
    Build(controller);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"Flying\""), std::string::npos) << warnings[0];

    animator->SetTrigger("Fly");
    Frames(2);
    EXPECT_TRUE(animator->IsInState("Idle")) << "the broken transition is left out";

    EXPECT_TRUE(animator->Play("Attack"));
    EXPECT_TRUE(animator->IsInState("Attack"));
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
    // A failed Play returns false and leaves the current state alone. The total of two warnings
    // below also shows that firing the broken transition's trigger added none.
    EXPECT_FALSE(animator->Play("Sleep"));
    EXPECT_TRUE(animator->IsInState("Attack"));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("\"Sleep\""), std::string::npos) << warnings[1];
}

TEST_F(AnimatorTest, FinalStateHoldsAgainstLaterTriggers) {
    auto controller = FighterController();
    controller->AddState("Fallen", Clips::FallOver()).Final();
    // Declared after the Attack transition, which therefore wins when both triggers are set.
    controller->AddTransition("", "Fallen").OnTrigger("Dead").Blend(0.1f);
    Build(controller);
    Frames(2);
    // Two triggers in one frame (a reaction and the death of one blow): one transition a
    // frame, in declared order.
    animator->SetTrigger("Attack");
    animator->SetTrigger("Dead");
    Frames(1);
    EXPECT_TRUE(animator->IsInState("Attack"));
    // The trigger that lost stays set and is taken a frame later, so the death is delayed but not
    // dropped.
    Frames(1);
    EXPECT_TRUE(animator->IsInState("Fallen"));
    // Gives the fall 1.5 s to play out before the pose is examined.
    Frames(90);
    animator->SetTrigger("Attack");
    Frames(5);
    EXPECT_TRUE(animator->IsInState("Fallen"));
    EXPECT_TRUE(animator->IsTriggerSet("Attack")) << "no transition took it";
    // Lying on its back: the figure's up points behind it.
    Transform& rig = fighter->FindChild("Rig")->transform;
    const glm::vec3 up = rig.up();
    EXPECT_NEAR(up.z, -1.0f, 0.01f) << testing::PrintToString(up);
    // The pose it holds stays exactly as it is; a jump out of the final state poses again.
    const glm::quat lying = rig.localRotation();
    Frames(30);
    EXPECT_EQ(rig.localRotation(), lying);
    // The waiting trigger would start an attack as soon as the final state is left, so it is
    // cleared first. "Raise" is set for a like reason: without it Raised would go straight back to
    // Idle.
    EXPECT_TRUE(animator->ConsumeTrigger("Attack"));
    animator->SetBool("Raise", true);
    ASSERT_TRUE(animator->Play("Raised"));
    Frames(2);
    // The rig stands up again although the raised clip turns only the arm: parts that a clip does
    // not name must not keep the old state's pose.
    EXPECT_GT(AngleBetween(rig.localRotation(), lying), 80.0f);
    EXPECT_GT(AngleBetween(arm->transform.localRotation(), glm::quat(1, 0, 0, 0)), 80.0f);
}

TEST_F(AnimatorTest, NewControllerPutsThePartsBackAtRest) {
    Build(FighterController());
    animator->SetBool("Raise", true);
    Frames(30);
    ASSERT_GT(AngleBetween(arm->transform.localRotation(), glm::quat(1, 0, 0, 0)), 80.0f);
    animator->SetController(nullptr);
    // No frame runs in between: removing the controller itself restores the parts. The later
    // frames show that nothing poses them again.
    EXPECT_EQ(arm->transform.localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(animator->CurrentStateName(), "");
    Frames(5);
    EXPECT_EQ(arm->transform.localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(AnimatorTest, HeldPoseIsWrittenAgainOverOtherMovesAndSkipsADestroyedPart) {
    Build(FighterController());
    animator->SetBool("Raise", true);
    Frames(60);
    // During a fade the pose still changes, so the exact comparisons below need the transition to
    // be over.
    ASSERT_FALSE(animator->IsInTransition());
    const glm::quat raised = arm->transform.localRotation();
    const glm::vec3 armAt = arm->transform.localPosition();
    ASSERT_GT(AngleBetween(raised, glm::quat(1, 0, 0, 0)), 80.0f);

    // The held pose does not change from frame to frame; a part turned or moved meanwhile by
    // something else is put back into it on the next frame.
    arm->transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
    arm->transform.SetLocalPosition(armAt + glm::vec3(0.0f, 0.5f, 0.0f));
    Frames(1);
    // Both rotation and position come back, to the bit, although the clip only turns the arm.
    EXPECT_TRUE(SameBits(arm->transform.localRotation(), raised));
    EXPECT_TRUE(SameBits(arm->transform.localPosition(), armAt));

    // A destroyed part is skipped; the others keep to the pose (the raised pose is lowered).
    GameObject* head = fighter->FindChild("Head");
    ASSERT_NE(head, nullptr);
    scene().Destroy(*head);
    // The frame lets the destruction take effect and makes the animator pose the rig without its
    // head.
    Frames(1);
    EXPECT_EQ(fighter->FindChild("Head"), nullptr);
    animator->SetBool("Raise", false);
    Frames(60);
    // The arm coming down shows that the animator still moves the remaining parts.
    EXPECT_LT(AngleBetween(arm->transform.localRotation(), glm::quat(1, 0, 0, 0)), 80.0f);
}

TEST_F(AnimatorTest, FiguresSharingAControllerPoseAsEachWouldAlone) {
    // Pairs of figures, one of each pair on a controller shared by all, the other on its own
    // copy; the pairs play at rates that put them at many different times, some in step.
    constexpr int kPairs = 12;
    const std::shared_ptr<const AnimatorController> shared = FighterController();
    struct Figure {
        Animator* animator;
        std::vector<Transform*> parts;
    };
    std::vector<Figure> together, alone;
    Load([&](Scene& s) {
        for (int i = 0; i < 2 * kPairs; ++i) {
            GameObject& root = s.CreateObject("Figure");
            Animator& a = root.AddComponent<Animator>();
            a.SetController(i < kPairs ? shared : FighterController());
            // Integer division gives two neighbouring pairs the same speed, from 0.5 for pairs 0
            // and 1 up to 1.75 for pairs 10 and 11. Figure 15 has 15 % 12 = 3, so it runs at 0.75
            // just like figure 3, its partner.
            a.speed = 0.5f + 0.25f * static_cast<float>(i % kPairs / 2); // pairs of pairs in step
            Figure figure{&a, {}};
            GameObject& rig = s.CreateObject("Rig", &root);
            GameObject& body = s.CreateObject("Body", &rig);
            // The parts are listed in the same order for each figure, as the comparison below
            // matches them by index.
            for (GameObject* part : {&rig, &body, &s.CreateObject("Head", &body),
                                     &s.CreateObject("ArmL", &body), &s.CreateObject("ArmR", &body),
                                     &s.CreateObject("LegL", &rig), &s.CreateObject("LegR", &rig)})
                figure.parts.push_back(&part->transform);
            (i < kPairs ? together : alone).push_back(figure);
        }
    });
    for (int frame = 0; frame < 240; ++frame) {
        for (int i = 0; i < kPairs; ++i) {
            // Each pair runs, attacks and raises its arm on frames of its own.
            for (Figure* f : {&together[static_cast<size_t>(i)], &alone[static_cast<size_t>(i)]}) {
                if (frame == 10 + 7 * i) f->animator->SetBool("Run", true);
                if (frame == 60 + 5 * i) f->animator->SetTrigger("Attack");
                if (frame == 150 + 3 * i) f->animator->SetBool("Run", false);
                // Counts down while the end of the run counts up, so from pair 8 on the arm is
                // asked for while the figure still runs: pair 8 gets "Raise" at frame 168 and
                // stops running at 174.
                if (frame == 200 - 4 * i) f->animator->SetBool("Raise", true);
            }
        }
        Frames(1);
        for (size_t i = 0; i < kPairs; ++i)
            for (size_t p = 0; p < together[i].parts.size(); ++p) {
                const Transform& a = *together[i].parts[p];
                const Transform& b = *alone[i].parts[p];
                // Checked after each frame, so a failure names the first frame on which a pair
                // differs and not a later result of it.
                ASSERT_TRUE(SameBits(a.localRotation(), b.localRotation()) &&
                            SameBits(a.localPosition(), b.localPosition()))
                    << "pair " << i << ", part " << p << ", frame " << frame;
            }
    }
}

TEST_F(AnimatorTest, ACopiedControllerPlaysItsOwnClipsOnceChanged) {
    auto first = std::make_shared<AnimatorController>();
    first->AddState("Hold", Hold({-90, 0, 0}));
    Build(first);
    Frames(3);
    ASSERT_GT(AngleBetween(arm->transform.localRotation(), glm::quat(1, 0, 0, 0)), 80.0f);
    // The copy plays the same times from its start as the first did.
    auto copy = std::make_shared<AnimatorController>(*first);
    // Changes the copy alone. If the animator reused poses worked out for the first controller at
    // the same times, the arm would stay near -90 degrees.
    copy->states[0].clip = Hold({0, 0, 0});
    animator->SetController(copy);
    Frames(3);
    EXPECT_LT(AngleBetween(arm->transform.localRotation(), glm::quat(1, 0, 0, 0)), 1.0f);
}

} // namespace
} // namespace Platform::Testing
