// The real scenes in the real window, through the `ranks` binary: each one draws its content,
// and a scripted drag merges two soldiers as it does headless.

#include "../e2e/RanksProcess.h"
#include "PngProbe.h"

#include <functional>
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

// Something the frame must show: at least `atLeast` pixels that match.
struct Look {
    const char* what;
    std::function<bool(Pixel)> matches;
    int atLeast = 2000;
};

Look Colour(const char* what, glm::vec4 colour, int atLeast = 2000) {
    const Pixel target = ToPixel(colour);
    return {what, [target](Pixel p) { return Near(p, target, 24); }, atLeast};
}

} // namespace

TEST(GameScreens, EverySceneDrawsItsContent) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        double maxDominantShare; // the share of the most common colour: the frame is not blank
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"boot",
         {"--scene", "0", "--frames", "45"},
         0.97,
         {Colour("backdrop", {0.12f, 0.16f, 0.26f, 1.0f}, 100000),
          Colour("gold title", {1.00f, 0.80f, 0.20f, 1.0f}, 500)}},
        {"main",
         {"--scene", "2", "--frames", "240", "--set", "ammountMoney=int:500", "--set",
          "i.unitType3=UnitType:2", "--set", "i.unitType7=UnitType:5"},
         0.6,
         // The lit tiles: sand, warmer than the green ground around them.
         {{"grid tiles", [](Pixel p) { return p.r >= 170 && p.r > p.g && p.g > p.b + 20; }, 100000},
          Colour("battle button", {0.90f, 0.35f, 0.25f, 1.0f}),
          Colour("buy button", {0.30f, 0.78f, 0.36f, 1.0f}),
          Colour("level 5 soldier", {0.90f, 0.35f, 0.30f, 1.0f}, 200)}},
        {"battle",
         {"--scene", "3", "--frames", "240", "--set", "i.unitType2=UnitType:5"},
         0.8,
         {Colour("allied bar", {0.30f, 0.58f, 1.00f, 1.0f}, 1500),
          Colour("enemy bar", {0.92f, 0.26f, 0.22f, 1.0f}, 1500),
          Colour("attack button", {0.90f, 0.30f, 0.28f, 1.0f}),
          Colour("level 5 soldier", {0.90f, 0.35f, 0.30f, 1.0f}, 60),
          // The hero from behind, over the gold ring at its feet; the hero's health bar.
          {"hero's ring", [](Pixel p) { return p.r > 200 && p.g > 170 && p.b < 110 && p.r - p.b > 120; },
           6000},
          {"hero's armour", [](Pixel p) { return p.r > 175 && p.g > 175 && p.b > 185 && p.b - p.r < 40; },
           2000},
          Colour("hero's health", {0.36f, 0.86f, 0.36f, 1.0f}, 1500)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot shot = RunScene(c.name, c.args);
        ASSERT_EQ(shot.exitCode, 0);
        ASSERT_FALSE(shot.image.empty());
        EXPECT_LT(DominantShare(shot.image), c.maxDominantShare);
        for (const Look& look : c.looks)
            EXPECT_GE(CountWhere(shot.image, look.matches), look.atLeast) << look.what;
    }
}

TEST(GameScreens, TheTutorialsFirstPanelTypesItsTextAndPointsAtTheStick) {
    // 5.5 s: the battle began at 3.2 s, the panel's text has typed for 1.8 s, its hand is up.
    Shot shot = RunScene("tutorial", {"--scene", "1", "--frames", "330"});
    ASSERT_EQ(shot.exitCode, 0);
    ASSERT_FALSE(shot.image.empty());
    EXPECT_LT(DominantShare(shot.image), 0.6);
    const Image& image = shot.image;
    const auto white = [](Pixel p) { return p.r > 235 && p.g > 235 && p.b > 235; };
    const auto skin = [](Pixel p) { return Near(p, {255, 217, 179}, 20); };
    const auto straw = [](Pixel p) { return Near(p, ToPixel({0.78f, 0.66f, 0.46f, 1.0f}), 30); };
    const auto attackRed = [](Pixel p) { return Near(p, ToPixel({0.90f, 0.30f, 0.28f, 1.0f}), 20); };
    EXPECT_GE(CountWhere(image, white, 230, 118, 1050, 268), 1500) << "typed text on the lesson's panel";
    EXPECT_GE(CountWhere(image, skin, 0, 360, 560, 720), 1000) << "the hand over the left stick";
    EXPECT_GE(CountWhere(image, straw, 500, 250, 900, 600), 1500) << "the training dummy";
    EXPECT_LT(CountWhere(image, attackRed, 1060, 510, 1240, 690), 200)
        << "the attack button waits for its lesson";
}

TEST(GameScreens, ClaimedCoinsSprayOverTheRewardAndFlyToTheBalance) {
    // Three level-9 soldiers win at once; the victory panel is up from 8.9 s, the claim at 9.5 s.
    E2E::TempDir dir;
    const std::string script = dir.Write("claim.txt", "9.5 click ClaimButton\n");
    const std::vector<std::string> battle = {"--scene",  "3",
                                             "--seed",   "3",
                                             "--script", script,
                                             "--set",    "i.unitType0=UnitType:9",
                                             "--set",    "i.unitType1=UnitType:9",
                                             "--set",    "i.unitType2=UnitType:9"};
    const Pixel gold = ToPixel({1.00f, 0.80f, 0.20f, 1.0f});
    const auto coin = [gold](Pixel p) { return Near(p, gold, 30); };
    auto at = [&](int frames) {
        std::vector<std::string> args = battle;
        args.insert(args.end(), {"--frames", std::to_string(frames)});
        return RunScene("claim" + std::to_string(frames), args);
    };
    // 0.7 s after the claim the spray stands over the victory panel's reward.
    const Shot sprayed = at(612);
    ASSERT_FALSE(sprayed.image.empty());
    // Below the gold title; the reward's own coin icon is 50 across.
    EXPECT_GE(CountWhere(sprayed.image, coin, 340, 270, 940, 450), 6000) << "coins over the reward";
    // 1.8 s after it they are nearly at the money balance's icon, top left, and small.
    const Shot flying = at(676);
    ASSERT_FALSE(flying.image.empty());
    EXPECT_LT(CountWhere(flying.image, coin, 340, 270, 940, 450), 3000) << "the spray has left";
    EXPECT_GE(CountWhere(flying.image, coin, 90, 86, 260, 160), 150) << "coins on the way to the balance";
}

TEST(GameScreens, TheHeroStoreDrawsItsFigureAndMenu) {
    E2E::TempDir dir;
    const std::string script = dir.Write("store.txt", "1.0 click StoreOpenButton\n");
    Shot shot = RunScene("store", {"--scene", "2", "--frames", "300", "--script", script, "--set",
                                   "ammountCrystall=int:5000"});
    ASSERT_EQ(shot.exitCode, 0);
    ASSERT_FALSE(shot.image.empty());
    EXPECT_LT(DominantShare(shot.image), 0.6);
    ExpectColour(shot.image, {0.30f, 0.78f, 0.36f, 1.0f}, "affordable upgrade buttons", 20000);
    ExpectColour(shot.image, {1.00f, 0.80f, 0.20f, 1.0f}, "the selected hero's button", 8000);
    ExpectColour(shot.image, {0.90f, 0.30f, 0.28f, 1.0f}, "close button", 1500);
    ExpectColour(shot.image, {0.36f, 0.30f, 0.62f, 1.0f}, "the column's top", 1000);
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
