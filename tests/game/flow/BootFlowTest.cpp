/*
 * Launches the game at a chosen scene (0 boot, 1 tutorial, 2 main, 3 battle), steps it in fixed
 * frames and checks the running scene, the active objects and the times of lines in the trace. The
 * store outlives a second launch within a test, which is how a first start and a later one are
 * told apart. Scene changes are brought about by waiting or by clicking, while panels, cameras and
 * analytics are called directly on their controllers.
 */
#include "GameFixture.h"

#include "flow/AnalyticsController.h"
#include "flow/CamerasController.h"
#include "flow/LoadGame.h"
#include "flow/MainController.h"
#include "flow/UIManager.h"

namespace GameTest {

using Quillnest::Cor::LoadGame;

class BootFlow : public GameFixture {};

TEST_F(BootFlow, FirstLaunchGoesToTheTutorialAndLaterLaunchesToTheMainScene) {
    Launch(0);
    RunFor(3.0);
    EXPECT_EQ(scene().buildIndex(), 1);
    // The flag is written before the tutorial scene is even shown.
    const double saved = TimeOf("save isFirtLoad bool true");
    ASSERT_GT(saved, 0.0);
    EXPECT_LT(saved, TimeOf("scene 1"));
    EXPECT_NEAR(saved, 0.15 + kFrame, 1e-3);

    // The trace is emptied but the store is kept, so the second launch finds the flag and must not
    // write it again.
    trace.clear();
    Launch(0);
    RunFor(3.0);
    EXPECT_EQ(scene().buildIndex(), 2);
    EXPECT_EQ(CountLines("save isFirtLoad"), 0);
}

TEST_F(BootFlow, BarClimbsAtBoundedSpeedAndNeverOvershootsBeforeActivation) {
    Launch(0);
    auto* load = FindComponent<LoadGame>();
    ASSERT_TRUE(load);
    auto* bar = Find("LoadingBar")->GetComponent<Platform::UiSlider>();
    float previous = 0.0f;
    while (scene().buildIndex() == 0) {
        Step();
        // The step may have left the boot scene, and load and bar went with it; they must not be
        // touched after that.
        if (scene().buildIndex() != 0) break;
        if (!load->canLoad) continue;
        EXPECT_LE(load->currentValue, load->targetValue + 1e-6f);
        EXPECT_LE(load->currentValue, 1.0f);
        // In one frame the bar may rise by the multiplier times the frame length, with a little
        // room for rounding.
        EXPECT_LE(load->currentValue - previous, load->progressAnimationMultiplier * kFrame + 1e-5f);
        previous = load->currentValue;
        EXPECT_LE(bar->value(), 1.0f);
    }
    // The 0.15 s wait plus the time to fill the bar from 0 to 1; a multiplier of 2 would give 0.15
    // + 0.5 = 0.65 s. Activation may come up to four frames later.
    const double shortest = 0.15 + 1.0 / assets.boot.progressAnimationMultiplier;
    EXPECT_GE(TimeOf("scene 1"), shortest);
    EXPECT_LT(TimeOf("scene 1"), shortest + 4 * kFrame);
}

TEST_F(BootFlow, StartingABattleHidesTheMenuAtOnceAndLoadsTheBattle3Point8SecondsLater) {
    Launch(2);
    RunUntil(2.0 - kFrame);
    Click("BattleButton"); // in the frame at 2.0
    EXPECT_NEAR(TimeOf("event OnReadyBattle"), 2.0, 1e-3);
    EXPECT_NEAR(TimeOf("panel menuScreen off"), 2.0, 1e-3);
    EXPECT_FALSE(Find("MenuScreen")->activeSelf());
    // The click at 2.0 s puts the save at 4.8 s and the scene change at 5.8 s, so at 5.7 s the
    // menu scene must still be running.
    RunUntil(5.7);
    EXPECT_EQ(scene().buildIndex(), 2);
    // The grid reached the store before the scene is left.
    EXPECT_NEAR(TimeOf("save i.unitType0"), 4.8, 1e-3);
    RunUntil(5.9);
    EXPECT_EQ(scene().buildIndex(), 3);
    EXPECT_NEAR(TimeOf("scene 3"), 5.8, kFrame + 1e-3);
}

TEST_F(BootFlow, CoverImageOpensEverySceneAndClosesItBeforeTheNext) {
    Launch(2);
    Platform::GameObject* cover = Find("LoadImage");
    Step();
    EXPECT_TRUE(cover->activeSelf());
    // 4.7 and 4.9 s bracket the end of the opening, when the cover is switched off.
    RunUntil(4.7);
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_GT(cover->transform.localScale().x, 20.0f);
    RunUntil(4.9);
    EXPECT_FALSE(cover->activeSelf());

    Click("BattleButton");
    // The scene changes 3.8 s after the click, so 3.4 s falls inside the closing.
    RunFor(3.0 + 0.4);
    EXPECT_TRUE(cover->activeSelf()); // closing
    EXPECT_LT(cover->transform.localScale().x, 35.0f);
}

TEST_F(BootFlow, PanelSwitchToItsOwnStateChangesNothing) {
    Launch(2);
    Step();
    ASSERT_TRUE(Quillnest::Cor::UIManager::Instance);
    auto& ui = *Quillnest::Cor::UIManager::Instance.Get();
    // Counts the lines of every panel, so a needless switch of another panel would show too.
    const int before = CountLines("panel ");
    ui.MenuScreen(true);   // already shown
    ui.StoreScreen(false); // already hidden
    EXPECT_EQ(CountLines("panel "), before);
    ui.StoreScreen(true);
    EXPECT_EQ(CountLines("panel storeScreen on"), 1);
    EXPECT_TRUE(Find("StoreScreen")->activeSelf());
}

} // namespace GameTest

namespace GameTest {

TEST_F(BootFlow, CameraRigsSwitchIndependently) {
    Launch(2);
    Step();
    ASSERT_TRUE(Quillnest::Cor::CamerasController::Instance);
    auto& cameras = *Quillnest::Cor::CamerasController::Instance.Get();
    cameras.GridCam(false);
    EXPECT_FALSE(Find("GridCam")->activeSelf());
    EXPECT_FALSE(Find("StoreCam")->activeSelf());
    cameras.StoreCam(true);
    EXPECT_EQ(Platform::MainCamera(scene())->gameObject().name, "StoreCamera");
    // Turning one rig on must not turn the other off: both are on here, until the store rig is
    // switched off below.
    cameras.GridCam(true);
    EXPECT_TRUE(Find("StoreCam")->activeSelf());
    cameras.StoreCam(false);
    EXPECT_EQ(Platform::MainCamera(scene())->gameObject().name, "MainCamera");
}

TEST_F(BootFlow, AnalyticsReportsCarryTheLevelAndAFinishedFlag) {
    Launch(3);
    Step();
    auto& analytics = scene().CreateObject("Analytics").AddComponent<Quillnest::Cor::AnalyticsController>();
    analytics.LevelStart(0);
    analytics.LevelFinished(4);
    // Compared as exact text, so the order of the fields counts. The caller passes just the level;
    // the finished flag and the score of 0 are added by the controller.
    EXPECT_EQ(engine->analytics().reports(),
              (std::vector<std::string>{R"({"report":"start","level":0})",
                                        R"({"report":"finish","completed":true,"score":0,"level":4})"}));
    EXPECT_EQ(CountLines("analytics start 0"), 1);
    EXPECT_EQ(CountLines("analytics finish 4"), 1);
}

} // namespace GameTest
