/*
 * Checks the camera that orbits the hero: its pitch limits, turning speed, follow position, field
 * of view and locking. The tests set the camera's fields or hold its stick, run simulated time and
 * compare angles and positions. Position, pivot and field of view ease toward targets, so those
 * checks wait a second or more, while the angles and the targets themselves are checked at once.
 */
#include "HeroFixture.h"

#include "hero/PlayerMovement.h"
#include "platform/view/Camera.h"

#include <cmath>

namespace GameTest {
namespace {

using CameraTest = HeroFixture;

TEST_F(CameraTest, ThePitchStaysInItsBandFromTheFirstFrame) {
    // Pairs of the angle set and the angle after one step. The limits do not act as a plain clamp:
    // 25.95 is left alone while 26 becomes 25.9, and 2.15 already drops to 2.1 while 2.2 stays.
    const std::pair<float, float> cases[] = {{40.0f, 25.9f}, {26.0f, 25.9f}, {25.95f, 25.95f},
                                             {12.0f, 12.0f}, {2.2f, 2.2f},   {2.15f, 2.1f},
                                             {0.0f, 2.1f},   {-30.0f, 2.1f}};
    for (auto [set, first] : cases) {
        SCOPED_TRACE(testing::Message() << "angleV " << set);
        Launch(3);
        Camera().angleV = set;
        Step();
        EXPECT_FLOAT_EQ(Camera().angleV, first);
    }
}

TEST_F(CameraTest, TheLookStickTurnsSixtyDegreesASecondAtSensitivityOne) {
    ASSERT_EQ(assets.settings.sensitivity, 1.0f);
    LaunchBattle();
    EXPECT_EQ(Camera().horizontalAimingSpeed, 1.0f);
    const float from = Camera().angleH;
    Hold("CamJoystick", 1, 0);
    const float held = Camera().angleH; // the frame of the touch counts
    RunFor(1.0);
    // Measured from after the touch, so exactly one second of turning is compared. The frame of
    // the touch comes on top, which is why the total further down exceeds 60.
    EXPECT_NEAR(Camera().angleH - held, 60.0f, 0.05f);
    Lift("CamJoystick");
    const float lifted = Camera().angleH;
    RunFor(0.5);
    EXPECT_EQ(Camera().angleH, lifted) << "an untouched stick turns nothing";
    EXPECT_GT(lifted - from, 60.0f);
}

TEST_F(CameraTest, TheUpStickTiltsWithinTheBand) {
    LaunchBattle();
    Camera().upJoystick = Camera().lookJoystick; // both fields may be the one stick
    const float from = Camera().angleV;
    Hold("CamJoystick", 0, 1);
    RunFor(1.0);
    EXPECT_NEAR(Camera().angleV - from, Camera().verticalAimingSpeed, 0.2f);
    // Held on, the stick must drive the pitch into the upper limit and stay there.
    RunFor(10.0);
    EXPECT_FLOAT_EQ(Camera().angleV, 25.9f);
}

TEST_F(CameraTest, FollowsTheHeroAndAShortOffsetCountsAsNone) {
    LaunchBattle();
    // Works out the pivot anew on every call from the hero's current position and the camera's
    // current rotation, so it stays right after either has changed.
    auto pivotOf = [this] { return HeroAt() + Camera().transform().rotation() * Camera().pivotOffset; };
    RunFor(1.0);
    const glm::vec3 behind = Camera().transform().rotation() * Camera().camOffset;
    EXPECT_NEAR(glm::length(Camera().transform().position() - (pivotOf() + behind)), 0.0f, 0.01f);

    // An offset only 0.1 long is treated as zero, so the camera must come to rest on the pivot
    // itself and not 0.1 behind it.
    Camera().targetCamOffset = {0.0f, 0.0f, -0.1f};
    RunFor(2.0);
    EXPECT_NEAR(glm::length(Camera().transform().position() - pivotOf()), 0.0f, 0.01f);

    // A custom offset zeroed the same way counts as a collision: the pivot goes back too.
    Camera().SetTargetOffsets({0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, -0.15f});
    RunFor(2.0);
    EXPECT_NEAR(glm::length(Camera().smoothPivotOffset - Camera().pivotOffset), 0.0f, 0.01f);
    // With a length of 4 the offset is no longer short, and the same custom pivot height of 3 is
    // now kept.
    Camera().SetTargetOffsets({0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, -4.0f});
    RunFor(2.0);
    EXPECT_NEAR(Camera().smoothPivotOffset.y, 3.0f, 0.01f);
}

// The run view: after a long forward run the target is the wider view, and the camera's field
// of view eases toward whichever target holds by the frame's share of what is left.
TEST_F(CameraTest, TheFieldOfViewEasesTowardTheRunViewAndBack) {
    LaunchBattle();
    Platform::Camera& lens = *Camera().GetComponent<Platform::Camera>();
    const float normal = lens.fieldOfView;
    const float wide = assets.heroes.controls.runFov;
    EXPECT_EQ(normal, Camera().defaultFOV);
    Hold("MoveJoystick", 0, 1);
    // Leaves at the step in which the target switches, so the easing measured next starts from a
    // known value.
    while (Camera().targetFOV != wide)
        Step();
    const float before = lens.fieldOfView;
    Step();
    // With 20 degrees left and a frame of 1/60 s, one step would close about a third of a degree.
    EXPECT_NEAR(lens.fieldOfView, before + (wide - before) * kFrame, 1e-3f);
    // Closing a frame's share each step leaves about e^-6 of the gap after six seconds, some 0.25
    // percent, so a gap of up to 40 degrees ends within 0.1.
    RunFor(6.0);
    EXPECT_NEAR(lens.fieldOfView, wide, 0.1f);
    Lift("MoveJoystick");
    // Lifting the stick resets the target at once; the lens itself still has to ease back.
    EXPECT_EQ(Camera().targetFOV, normal);
    RunFor(6.0);
    EXPECT_NEAR(lens.fieldOfView, normal, 0.1f);
}

TEST_F(CameraTest, ShowsTheControlsWhenTheBattleBeginsAndLocksWhenItIsDecided) {
    Launch(3);
    ASSERT_TRUE(Camera().cameraCanvas);
    RunUntil(kBattleBegins - 0.05);
    EXPECT_FALSE(Camera().cameraCanvas->activeSelf());
    RunUntil(kBattleBegins + 0.05);
    EXPECT_TRUE(Camera().cameraCanvas->activeSelf());

    // Moves the target away from its default, so the reset on defeat can be seen.
    Camera().SetFOV(90.0f);
    Fight().Die(); // the battle is lost
    EXPECT_TRUE(Camera().isLock);
    EXPECT_EQ(Camera().targetFOV, Camera().defaultFOV);
    EXPECT_FALSE(Camera().cameraCanvas->activeSelf());
    const glm::vec3 held = Camera().transform().position();
    const float yaw = Camera().angleH;
    Hold("CamJoystick", 1, 0);
    RunFor(1.0);
    // Compared exactly, with no tolerance: a locked camera may neither turn nor finish a smoothing
    // that was under way.
    EXPECT_EQ(Camera().transform().position(), held);
    EXPECT_EQ(Camera().angleH, yaw);
}

} // namespace
} // namespace GameTest
