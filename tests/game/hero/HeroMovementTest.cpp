/*
 * Plays the battle scene through its joysticks and checks what stick input does to the hero's
 * speed, position, wall grip and camera view. The tests launch a scene, hold or lift a stick, let
 * simulated time pass, and then read the movement, manager, animator or camera state. That order
 * matters: a change to the stick or to a camera angle shows only once steps have run. The hero is
 * steered by the camera's yaw together with the stick, so several tests turn the camera first.
 */
#include "HeroFixture.h"

#include "hero/HeroNames.h"

#include <cmath>

namespace GameTest {
namespace {

namespace Names = Quillnest::Cor::HeroNames;
using MoveTest = HeroFixture;

TEST_F(MoveTest, SpeedComesFromTheStickForwardPushOnly) {
    LaunchBattle();
    struct Case {
        float x, y, speed;
    };
    // Speed is the size of y alone. The slanted case {0.9, 0.3} must give 0.3, not the stick's
    // length of about 0.95, and pulling straight back gives 1 just as pushing forward does.
    const Case cases[] = {{0, 1, 1.0f}, {0, -1, 1.0f}, {0, 0.5f, 0.5f}, {0.9f, 0.3f, 0.3f}, {1, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick at " << c.x << ", " << c.y);
        Hold("MoveJoystick", c.x, c.y);
        RunFor(0.1);
        EXPECT_NEAR(Movement().speed, c.speed, 1e-5f);
        EXPECT_NEAR(Manager().GetH(), c.x, 1e-5f);
        Lift("MoveJoystick");
    }
}

TEST_F(MoveTest, ASpeedScaleBelowTheWalkIsRaisedToItOnTheNextStep) {
    LaunchBattle();
    EXPECT_EQ(Movement().speedSeeker, Movement().runSpeed) << "set at start";
    Movement().speedSeeker = 0.05f;
    Hold("MoveJoystick", 0, 1);
    RunFor(0.05);
    // The field itself is raised, not only the speed taken from it, so the 0.05 written above is
    // gone after the step.
    EXPECT_FLOAT_EQ(Movement().speedSeeker, 0.15f);
    EXPECT_FLOAT_EQ(Movement().speed, 0.15f);
    // At the other end it is the resulting speed that stops at 1.
    Movement().speedSeeker = 7.0f;
    RunFor(0.05);
    EXPECT_FLOAT_EQ(Movement().speed, 1.0f);
}

TEST_F(MoveTest, NothingMovesTheHeroBeforeTheBattleBegins) {
    Launch(3);
    RunFor(0.5);
    // Taken after half a second of running, so that whatever the scene's start does to the hero
    // does not count as movement.
    const glm::vec3 start = HeroAt();
    const float speedBefore = Anim().GetFloat(Names::Speed);
    // The joystick is hidden before the battle; the manager holds the hero whatever it reads.
    Manager().SetControllJoystick(Find("MoveJoystick")->GetComponent<Platform::Joystick>());
    Find("LeftJoystickScreen")->SetActive(true);
    Hold("MoveJoystick", 0, 1);
    RunUntil(kBattleBegins - 0.05);
    EXPECT_LT(glm::length(HeroAt() - start), 0.01f);
    EXPECT_EQ(Manager().GetV(), 0.0f);
    EXPECT_EQ(Movement().speed, 0.0f);
    EXPECT_EQ(Anim().GetFloat(Names::Speed), speedBefore) << "keeps its last value";

    // The stick is still held from before the start, so the run needs no new touch. One second
    // must carry the hero over 2 units along its own facing.
    RunUntil(kBattleBegins + 1.0);
    EXPECT_GT(glm::dot(HeroAt() - start, Hero().transform.forward()), 2.0f) << "released: it runs";
}

TEST_F(MoveTest, TheHeroRunsWhereTheCameraLooksAndNothingMakesItJump) {
    LaunchBattle();
    // Without this turn, a hero that ran along a fixed world axis could pass as well.
    Hold("CamJoystick", 1, 0); // turn the view right for a moment
    RunFor(0.5);
    Lift("CamJoystick");
    const glm::vec3 from = HeroAt();
    Hold("MoveJoystick", 0, 1);
    RunFor(1.0);
    const glm::vec3 moved = HeroAt() - from;
    const glm::vec3 look = Camera().transform().forward();
    // Both directions are flattened to the ground, since the camera also looks up or down. A dot
    // product of 0.98 between unit vectors allows an angle of about 11 degrees.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(moved.x, 0, moved.z)),
                       glm::normalize(glm::vec3(look.x, 0, look.z))),
              0.98f);
    EXPECT_NEAR(HeroAt().y, from.y, 0.05f) << "on the ground all along";
    EXPECT_FALSE(Anim().GetBool(Names::Jump));
    EXPECT_TRUE(Anim().GetBool(Names::Grounded));
}

// The hero run into the arena's right wall at a slant: touching it, the capsule's friction
// is 0 and the hero slides along; once it turns away and leaves, friction is back at 0.6.
TEST_F(MoveTest, TheHeroSlidesAlongAWallAndGetsItsGripBackAfterLeavingIt) {
    LaunchBattle();
    auto* capsule = Hero().GetComponent<Platform::CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->friction, 0.6f) << "the floor alone changes nothing";
    Camera().angleH = 60.0f; // toward +x, the right wall, and on along it
    Hold("MoveJoystick", 0, 1);
    float least = 1.0f;
    double touched = -1.0;
    // Ends at the first step whose friction reads 0. If 600 steps pass without it, touched stays
    // at -1 and the assertion below stops the test before any wall position is compared.
    for (int i = 0; i < 600 && touched < 0.0; ++i) {
        Step();
        least = std::min(least, capsule->friction);
        if (capsule->friction == 0.0f) touched = Now();
    }
    ASSERT_GT(touched, 0.0) << "the hero never reached the wall";
    const glm::vec3 atWall = HeroAt();
    RunFor(1.0);
    EXPECT_EQ(capsule->friction, 0.0f);
    EXPECT_GT(HeroAt().z - atWall.z, 1.5f) << "slides along the wall";
    EXPECT_LT(std::abs(HeroAt().x - atWall.x), 0.2f) << "does not go through it";

    // The stick stays held, so turning the camera is enough to steer the hero off the wall.
    Camera().angleH = -90.0f; // away from the wall
    RunFor(1.0);
    EXPECT_FLOAT_EQ(capsule->friction, 0.6f);
    EXPECT_LT(HeroAt().x, atWall.x - 1.0f);
}

TEST_F(MoveTest, ALongForwardRunWidensTheViewAndDroppingTheStickResetsIt) {
    LaunchBattle();
    const float timeSprint = assets.heroes.controls.timeSprint;
    Hold("MoveJoystick", 0, 0.95f);
    RunFor(timeSprint - 0.1);
    // Still 0.1 s short of timeSprint; the next run of 0.2 s ends 0.1 s past it.
    EXPECT_EQ(Camera().targetFOV, Camera().defaultFOV);
    RunFor(0.2);
    EXPECT_EQ(Camera().targetFOV, assets.heroes.controls.runFov);
    // A drop from 0.95 to 0.85 is enough to end the sprint. Both checks come straight after the
    // hold, so the timer and the target view must reset at once, without easing.
    Hold("MoveJoystick", 0, 0.85f);
    EXPECT_EQ(Manager().timeRun, 0.0f);
    EXPECT_EQ(Camera().targetFOV, Camera().defaultFOV);
}

TEST_F(MoveTest, WithTheDesktopFlagTheKeyboardSteersAndTheStickIsIgnored) {
    LaunchBattle();
    Manager().isEditor = true;
    // The stick points fully sideways while the keyboard points forward, so the H of 0 and V of 1
    // can come only from the keyboard.
    Hold("MoveJoystick", 1, 0);
    engine->SetKeyboardAxes({0.0f, 1.0f});
    RunFor(0.1);
    EXPECT_EQ(Manager().GetH(), 0.0f);
    EXPECT_EQ(Manager().GetV(), 1.0f);
    EXPECT_FLOAT_EQ(Movement().speed, 1.0f);
}

} // namespace
} // namespace GameTest
