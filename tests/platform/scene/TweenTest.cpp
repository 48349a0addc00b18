/*
 * Steps tweens through frames of 1/60 s and checks the values they write, when they finish and
 * when they are dropped. The tests create tweens through the scene's TweenManager, run a counted
 * number of frames and compare the target's transform, the callbacks and the number of active
 * tweens. Values on the way are compared with a tolerance, end values exactly, because a finished
 * tween must land on its goal without leftover rounding. The fixture runs one frame first, so the
 * frame counts below start from t = 1/60.
 */
#include "EngineFixture.h"

#include "platform/ui/Ui.h"

#include <cmath>
#include <glm/gtc/epsilon.hpp>

namespace Platform::Testing {
namespace {

constexpr float kTolerance = 1e-4f;

// Takes exactly two arguments, as EXPECT_PRED2 calls it through a function pointer, where a
// default for the tolerance would be lost.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, kTolerance));
}

// Degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // The sign of a quaternion carries no meaning for the turn, so it is dropped, and the limit of
    // 1 keeps acos defined when rounding overshoots.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

class TweenTest : public EngineTest {
protected:
    void SetUp() override {
        Load([this](Scene& s) {
            object = &s.CreateObject("Target");
            object->transform.SetLocalPosition({1.0f, 2.0f, 3.0f});
        });
        Frames(1); // tweens below start at t = 1/60
    }
    TweenManager& tweens() { return scene().tweens(); }
    GameObject* object = nullptr;
};

TEST_F(TweenTest, MovesAndScalesReachTheirValuesOnTime) {
    // One row of the table: how to make the tweens and what to expect at half time and at the end.
    // Both position and scale are given in every row, so a tween that touches the wrong one is
    // noticed.
    struct Case {
        const char* name;
        std::function<void(TweenManager&, GameObject&)> make;
        glm::vec3 midPosition, endPosition, midScale, endScale;
    };
    const glm::vec3 p(1.0f, 2.0f, 3.0f), one(1.0f);
    // With linear easing half the time means half the way, so the middle values are plain
    // averages.
    auto linear = [](Tween& t) { t.SetEase(Ease::Linear); };
    const Case cases[] = {
        {"Move",
         [&](TweenManager& m, GameObject& o) {
             linear(m.Move(o, {5, 6, 7}, 0.5f));
         },
         {3, 4, 5},
         {5, 6, 7},
         one,
         one},
        {"MoveX",
         [&](TweenManager& m, GameObject& o) { linear(m.MoveX(o, 5, 0.5f)); },
         {3, 2, 3},
         {5, 2, 3},
         one,
         one},
        {"MoveY",
         [&](TweenManager& m, GameObject& o) { linear(m.MoveY(o, 6, 0.5f)); },
         {1, 4, 3},
         {1, 6, 3},
         one,
         one},
        {"MoveZ",
         [&](TweenManager& m, GameObject& o) { linear(m.MoveZ(o, 7, 0.5f)); },
         {1, 2, 5},
         {1, 2, 7},
         one,
         one},
        {"MoveX and MoveY together",
         [&](TweenManager& m, GameObject& o) {
             // Two tweens run on one position. Each may write only its own axis; if one wrote the
             // whole vector, it would undo the other's progress.
             linear(m.MoveX(o, 5, 0.5f));
             linear(m.MoveY(o, 6, 0.5f));
         },
         {3, 4, 3},
         {5, 6, 3},
         one,
         one},
        {"Scale to a value", [&](TweenManager& m, GameObject& o) { linear(m.Scale(o, 3.0f, 0.5f)); }, p, p,
         glm::vec3(2), glm::vec3(3)},
        {"Scale to a vector",
         [&](TweenManager& m, GameObject& o) {
             linear(m.Scale(o, {2, 3, 4}, 0.5f));
         },
         p,
         p,
         {1.5f, 2, 2.5f},
         {2, 3, 4}},
        {"Move from",
         [&](TweenManager& m, GameObject& o) {
             // With From the tween runs from the given value to the one the object had when it was
             // made. {9, 9, 9} is thus never reached: the path goes from {5, 6, 7} to p, with {3,
             // 4, 5} half way.
             linear(m.Move(o, {9, 9, 9}, 0.5f).From({5, 6, 7}));
         },
         {3, 4, 5},
         p,
         one,
         one},
        {"MoveX from",
         [&](TweenManager& m, GameObject& o) { linear(m.MoveX(o, 9, 0.5f).From(5.0f)); },
         {3, 2, 3},
         p,
         one,
         one},
        {"Scale from", [&](TweenManager& m, GameObject& o) { linear(m.Scale(o, 9.0f, 0.5f).From(3.0f)); }, p,
         p, glm::vec3(2), one},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one object, so both values are put back before the next tween is made.
        // From tweens also take their goal from here.
        object->transform.SetLocalPosition(p);
        object->transform.SetLocalScale(one);
        c.make(tweens(), *object);
        Frames(15); // t = 1/60 + 0.25: half way
        EXPECT_PRED2(Near, object->transform.position(), c.midPosition);
        EXPECT_PRED2(Near, object->transform.localScale(), c.midScale);
        // Another 15 frames bring the total to 30, or 0.5 s, so the tween must finish in this very
        // frame and leave the active list.
        Frames(15);
        EXPECT_EQ(object->transform.position(), c.endPosition);
        EXPECT_EQ(object->transform.localScale(), c.endScale);
        EXPECT_EQ(tweens().ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, FromTweenStartsAtItsValueAtOnce) {
    // No frame runs between the call and the check: From itself must write the start value, or the
    // object would show its old place until the next update.
    tweens().Move(*object, {0, 0, 0}, 0.5f).From(glm::vec3(5, 6, 7));
    EXPECT_EQ(object->transform.position(), glm::vec3(5, 6, 7));
    tweens().Scale(*object, 9.0f, 0.5f).From(3.0f);
    EXPECT_EQ(object->transform.localScale(), glm::vec3(3));
}

TEST_F(TweenTest, RotateTurnsTheShortestWay) {
    struct Case {
        glm::vec3 from, to, halfWay;
    };
    // From 350 to 10 is 20 degrees through 0, not 340 back. From 100 to 290 is 190 degrees upward
    // but 170 downward, so the middle is 100 - 85 = 15.
    const Case cases[] = {
        {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},
        {{0, 10, 0}, {0, 350, 0}, {0, 0, 0}},
        {{0, 0, 340}, {0, 0, 20}, {0, 0, 0}},
        {{0, 100, 0}, {0, 290, 0}, {0, 15, 0}}, // back through 0, not on through 180
        {{0, 30, 0}, {0, 100, 0}, {0, 65, 0}},
    };
    for (const bool fromTween : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (fromTween ? "from tween " : "") << "from " << c.from.y << ","
                                            << c.from.z << " to " << c.to.y << "," << c.to.z);
            const glm::quat from = EulerToQuat(c.from), to = EulerToQuat(c.to);
            const float total = AngleBetween(from, to);
            if (fromTween) {
                // The same turn made the other way: the object already stands at the end, which
                // becomes the goal, and the 123 given to Rotate is replaced by that.
                object->transform.SetEulerAngles(c.to);
                tweens().Rotate(*object, glm::vec3(0, 123, 0), 1.0f).SetEase(Ease::Linear).From(c.from);
            } else {
                object->transform.SetEulerAngles(c.from);
                tweens().Rotate(*object, c.to, 1.0f).SetEase(Ease::Linear);
            }
            for (int i = 1; i <= 60; ++i) {
                Frames(1);
                // Had the 100 to 290 case gone the long way, its middle at 195 would be 95 degrees
                // from both ends, a sum of 190 where the total is 170.
                const glm::quat now = object->transform.rotation();
                // On the shortest arc the angles to both ends add up to the whole turn.
                ASSERT_NEAR(AngleBetween(from, now) + AngleBetween(now, to), total, 0.05f) << "frame " << i;
                if (i == 30) {
                    EXPECT_LT(AngleBetween(now, EulerToQuat(c.halfWay)), 0.05f);
                }
            }
            // The full second is over, so the tween is finished and can't disturb the next case on
            // the same object.
            EXPECT_LT(AngleBetween(object->transform.rotation(), to), 0.01f);
        }
}

TEST_F(TweenTest, CompletionCallbackRunsOnceWhenTheTimeIsUp) {
    std::vector<long long> calls;
    glm::vec3 positionAtCall(0.0f);
    // The callback reads the position itself, which shows that the end value is written before the
    // callback runs.
    tweens().Move(*object, {4, 4, 4}, 0.5f).OnComplete([&] {
        calls.push_back(frame());
        positionAtCall = object->transform.position();
    });
    // Far more frames than the 30 the tween needs, so a repeated call would add a second entry.
    Frames(100);
    EXPECT_EQ(calls, std::vector<long long>{31}); // made at t = 1/60, due at 0.5167
    EXPECT_EQ(positionAtCall, glm::vec3(4, 4, 4));
}

TEST_F(TweenTest, TweensRunOnInactiveObjectsAndDieWithTheirTarget) {
    // One target is inactive, one is destroyed directly and one goes along as its child.
    // Inactivity alone must not hold up a tween.
    GameObject& hidden = scene().CreateObject("Hidden");
    hidden.SetActive(false);
    GameObject& doomed = scene().CreateObject("Doomed");
    GameObject& doomedChild = scene().CreateObject("DoomedChild", &doomed);
    CallLog done;
    tweens().Move(hidden, {1, 1, 1}, 0.2f).OnComplete([&] { done.push_back("hidden"); });
    tweens().Scale(doomed, 2.0f, 0.2f).OnComplete([&] { done.push_back("doomed"); });
    tweens().Scale(doomedChild, 2.0f, 0.2f).OnComplete([&] { done.push_back("child"); });
    // 0.2 s are 12 frames, so the tweens of the doomed objects are still running when the objects
    // go. They must be dropped without calling their callbacks.
    Frames(3);
    scene().Destroy(doomed);
    Frames(30);
    EXPECT_EQ(done, CallLog{"hidden"});
    EXPECT_EQ(hidden.transform.position(), glm::vec3(1, 1, 1));
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, PunchRestartSettlesBackOnTheBaseScale) {
    const glm::vec3 base(2.0f);
    GameObject& o = scene().CreateObject("Punched");
    // A base other than 1 shows that the punch returns to the object's own scale and not to a
    // fixed one.
    o.transform.SetLocalScale(base);
    PunchTween& punch = o.AddComponent<PunchTween>();
    punch.duration = 0.3f;
    bool moveDone = false;
    // Runs alongside the punch on the same object, to show that a restart ends only the punch's
    // own animation.
    tweens().Move(o, {0, 5, 0}, 0.5f).OnComplete([&] { moveDone = true; });

    punch.Restart();
    Frames(4);
    EXPECT_NE(o.transform.localScale(), base) << "swinging";
    // The scale is off its base at this moment. If the restart took it as the new base, the object
    // would settle on a wrong size, and each further restart could move it more.
    punch.Restart(); // in the middle of the swing
    Frames(4);
    EXPECT_NE(o.transform.localScale(), base);
    punch.Restart();
    // 0.3 s are 18 frames, counted from the last restart; the earlier starts must not shorten or
    // lengthen the swing.
    Frames(18); // the whole swing
    EXPECT_EQ(o.transform.localScale(), base);
    EXPECT_EQ(punch.restartCount(), 3);
    Frames(30);
    EXPECT_TRUE(moveDone) << "restarting the punch leaves other tweens alone";
    EXPECT_EQ(o.transform.position(), glm::vec3(0, 5, 0));
}

TEST_F(TweenTest, KillingATargetsTweensLeavesOtherTargetsAlone) {
    GameObject& other = scene().CreateObject("Other");
    CallLog done;
    tweens().Move(*object, {5, 5, 5}, 0.2f).OnComplete([&] { done.push_back("target move"); });
    tweens().Scale(*object, 3.0f, 0.2f).OnComplete([&] { done.push_back("target scale"); });
    tweens().Move(other, {7, 7, 7}, 0.2f).OnComplete([&] { done.push_back("other move"); });
    tweens().Scale(other, 2.0f, 0.2f).OnComplete([&] { done.push_back("other scale"); });
    // Only two of the 12 frames have passed, so all four tweens are still under way when they are
    // killed.
    Frames(2);
    tweens().Kill(other, Tween::Kind::Scale); // only that kind
    tweens().Kill(*object);
    tweens().Kill(*object); // nothing left
    // What is left is the other object's move: its scale was killed by kind, and both of the
    // target's tweens by object.
    EXPECT_EQ(tweens().ActiveCount(), 1u);
    // A new tween on a target whose tweens were killed runs as usual.
    tweens().Scale(*object, 4.0f, 0.1f).OnComplete([&] { done.push_back("target scale again"); });
    // The new scale needs 6 frames and is made after frame 3, so it ends in frame 9; the other
    // move was made after frame 1 and ends in frame 13. That is why the later tween is first in
    // the list.
    Frames(20);
    EXPECT_EQ(done, (CallLog{"target scale again", "other move"}));
    EXPECT_EQ(other.transform.position(), glm::vec3(7, 7, 7));
    // A killed tween stops where it is. It neither jumps to its goal nor reports completion.
    EXPECT_NE(other.transform.localScale(), glm::vec3(2.0f));
    EXPECT_EQ(object->transform.localScale(), glm::vec3(4.0f));
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

} // namespace
} // namespace Platform::Testing
