// The real scenes in the real window, through the `ranks` binary: each one draws its content,
// and a scripted drag merges two soldiers as it does headless.

#include "../e2e/RanksProcess.h"
#include "PngProbe.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace WindowTests {

namespace {

struct Shot {
    int exitCode = -1;
    std::string out;
    Image image;
};

Shot RunScene(const std::string& name, std::vector<std::string> args) {
    E2E::TempDir dir;
    const std::string png = dir.File(name + ".png");
    args.insert(args.end(), {"--save", dir.File(name + ".db"), "--screenshot", png});
    const E2E::RunResult run = E2E::RunRanks(args, dir);
    return {run.exitCode, run.out, LoadPng(png)};
}

// A clearly visible share of the frame in this colour.
void ExpectColour(const Image& image, glm::vec4 colour, const char* what, int atLeast = 2000) {
    EXPECT_GE(CountNear(image, colour, 24), atLeast) << what;
}

} // namespace

TEST(GameScreens, BootSceneShowsTheTitleAndTheBar) {
    Shot shot = RunScene("boot", {"--scene", "0", "--frames", "45"});
    ASSERT_EQ(shot.exitCode, 0);
    ASSERT_FALSE(shot.image.empty());
    EXPECT_LT(DominantShare(shot.image), 0.97);
    ExpectColour(shot.image, {0.12f, 0.16f, 0.26f, 1.0f}, "backdrop", 100000);
    ExpectColour(shot.image, {1.00f, 0.80f, 0.20f, 1.0f}, "gold title", 500);
}

TEST(GameScreens, MainSceneShowsGridSoldiersButtonsAndBalances) {
    Shot shot = RunScene("main", {"--scene", "2", "--frames", "240", "--set", "ammountMoney=int:500", "--set",
                                  "i.unitType3=UnitType:2", "--set", "i.unitType7=UnitType:5"});
    ASSERT_EQ(shot.exitCode, 0);
    ASSERT_FALSE(shot.image.empty());
    EXPECT_LT(DominantShare(shot.image), 0.6);
    // The lit tiles: sand, warmer than the green ground around them.
    EXPECT_GE(CountWhere(shot.image, [](Pixel p) { return p.r >= 170 && p.r > p.g && p.g > p.b + 20; }),
              100000)
        << "grid tiles";
    ExpectColour(shot.image, {0.90f, 0.35f, 0.25f, 1.0f}, "battle button");
    ExpectColour(shot.image, {0.30f, 0.78f, 0.36f, 1.0f}, "buy button");
    ExpectColour(shot.image, {0.90f, 0.35f, 0.30f, 1.0f}, "level 5 soldier", 200);
}

TEST(GameScreens, BattleSceneShowsTheArmiesAndTheirBars) {
    Shot shot = RunScene("battle", {"--scene", "3", "--frames", "240", "--set", "i.unitType2=UnitType:5"});
    ASSERT_EQ(shot.exitCode, 0);
    ASSERT_FALSE(shot.image.empty());
    EXPECT_LT(DominantShare(shot.image), 0.8);
    ExpectColour(shot.image, {0.30f, 0.58f, 1.00f, 1.0f}, "allied bar", 1500);
    ExpectColour(shot.image, {0.92f, 0.26f, 0.22f, 1.0f}, "enemy bar", 1500);
    ExpectColour(shot.image, {0.90f, 0.30f, 0.28f, 1.0f}, "attack button");
    ExpectColour(shot.image, {0.90f, 0.35f, 0.30f, 1.0f}, "level 5 soldier", 60);
}

TEST(GameScreens, ScriptedDragInTheWindowMergesTwoSoldiers) {
    E2E::TempDir dir;
    const std::string script = dir.Write("drag.txt", "0.5 drag cell:0 cell:1 0.5\n");
    Shot shot =
        RunScene("drag", {"--scene", "2", "--frames", "150", "--script", script, "--set",
                          "i.unitType0=UnitType:1", "--set", "i.unitType1=UnitType:1", "--dump-save"});
    ASSERT_EQ(shot.exitCode, 0);
    EXPECT_NE(shot.out.find("i.unitType0 UnitType 0\n"), std::string::npos) << shot.out;
    EXPECT_NE(shot.out.find("i.unitType1 UnitType 2\n"), std::string::npos) << shot.out;
    ExpectColour(shot.image, {0.35f, 0.80f, 0.55f, 1.0f}, "level 2 soldier", 100);
}

} // namespace WindowTests
