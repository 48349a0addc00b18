// The hero in the battle scene, played through the binary with input scripts.

#include "RanksProcess.h"

#include <gtest/gtest.h>

namespace E2E {
namespace {

struct Probe {
    double time;
    float x, y, z;
};

// Every "probe Hero active X Y Z" line, in order.
std::vector<Probe> HeroProbes(const RunResult& run) {
    std::vector<Probe> probes;
    for (const std::string& l : run.lines) {
        Probe p{};
        if (std::sscanf(l.c_str(), "T %lf probe Hero active %f %f %f", &p.time, &p.x, &p.y, &p.z) == 4)
            probes.push_back(p);
    }
    return probes;
}

TEST(HeroRun, TheMovementStickMovesTheHeroForwardOnceTheBattleHasBegun) {
    TempDir dir;
    const std::string script = dir.Write("walk.txt",
                                         "0.5 probe Hero\n"
                                         "1.0 stick MoveJoystick 0 1 2\n" // hidden before the battle
                                         "3.1 probe Hero\n"
                                         "3.5 probe Hero\n"
                                         "3.5 stick MoveJoystick 0 1 3\n"
                                         "6.5 probe Hero\n"
                                         "7.5 probe Hero\n"
                                         "7.6 quit\n");
    RunResult run = RunRanks({"--headless", "--scene", "3", "--seed", "7", "--script", script, "--trace",
                              "--save", dir.File("s.db")},
                             dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.Has("T 1.000 skip 2 hidden"));
    const std::vector<Probe> p = HeroProbes(run);
    ASSERT_EQ(p.size(), 5u) << run.out;
    EXPECT_NEAR(p[1].z, p[0].z, 1e-4f) << "nothing moves the hero before 3.2 s";
    EXPECT_NEAR(p[1].x, p[0].x, 1e-4f); // resting on the ground may drift by far less than a micron
    EXPECT_NEAR(p[2].z, p[0].z, 0.01f);
    // The hero spawns facing the enemy, along +z: three seconds of a full push carry it on.
    EXPECT_GT(p[3].z - p[2].z, 8.0f);
    EXPECT_NEAR(p[3].x, p[2].x, 1.5f) << "straight on, give or take a shove from the soldiers met";
    EXPECT_NEAR(p[3].y, p[2].y, 0.05f);
    EXPECT_LT(p[4].z - p[3].z, 1.0f) << "and stops once the finger lifts";
}

// A whole battle: the hero runs at the enemy, then turns slowly on the spot with the camera
// stick, swinging every half second, until the battle is decided.
TEST(HeroRun, TheHeroWalksToTheEnemyAndAttacksUntilTheBattleIsDecided) {
    TempDir dir;
    std::string text =
        "3.3 stick MoveJoystick 0 1 2.2\n5.5 stick CamJoystick 0.6 0 30\n5.5 click AttackButton\n";
    for (int i = 0; i < 60; ++i)
        text += "+0.5 click AttackButton\n";
    text += "40 quit\n";
    const std::string script = dir.Write("battle.txt", text);
    RunResult run = RunRanks({"--headless", "--scene", "3", "--seed", "7", "--script", script, "--trace",
                              "--save", dir.File("s.db")},
                             dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(run.TimeOf("event OnBattleStart"), 3.1);
    const double won = run.TimeOf("event OnBattleWin");
    const double lost = run.TimeOf("event OnBattleLose");
    EXPECT_TRUE(won > 0.0 || lost > 0.0) << run.out;
    EXPECT_FALSE(won > 0.0 && lost > 0.0);
    EXPECT_GT(won, 0.0) << "the first army falls to the hero";
    int hits = 0;
    for (const std::string& l : run.lines)
        hits += l.find("vibrate 27") != std::string::npos;
    EXPECT_GE(hits, 2) << "the hero's blades landed";
}

} // namespace
} // namespace E2E
