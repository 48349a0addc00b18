// One script, one trace: the window feeds a script's inputs at the same moment of a frame as
// the headless runner, so at a fixed step both print the same lines at the same times, and in
// real time every happening comes within a frame of its headless time.

#include "e2e/RanksProcess.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace WindowTests {
namespace {

struct Line {
    double time;
    std::string rest; // after the time
};

// The trace lines of these kinds, in order.
std::vector<Line> TraceOf(const E2E::RunResult& run, const std::vector<std::string>& kinds) {
    std::vector<Line> out;
    for (const std::string& l : run.lines) {
        if (l.rfind("T ", 0) != 0) continue;
        const size_t space = l.find(' ', 2);
        const std::string rest = l.substr(space + 1);
        for (const std::string& kind : kinds)
            if (rest.rfind(kind + " ", 0) == 0 || rest == kind) {
                out.push_back({std::stod(l.substr(2, space - 2)), rest});
                break;
            }
    }
    return out;
}

class SameTrace : public ::testing::Test {
protected:
    // Buys a soldier, merges the two level 1 soldiers, starts the battle (the grid is saved
    // 2.8 s later), probes the menu and aims at something absent.
    const std::string scriptText = "0 probe MoneyText\n"
                                   "0.5 click BuyButton\n"
                                   "1 drag cell:0 cell:1 0.5\n"
                                   "2 probe PriceText\n"
                                   "2.5 click BattleButton\n"
                                   "+0.5 probe BattleButton\n"
                                   "3.2 click Nothing\n";

    E2E::RunResult Run(std::vector<std::string> args, const std::string& name) {
        const std::vector<std::string> common = {"--scene",
                                                 "2",
                                                 "--seed",
                                                 "7",
                                                 "--trace",
                                                 "--script",
                                                 dir.Write("script.txt", scriptText),
                                                 "--save",
                                                 dir.File(name + ".db"),
                                                 "--set",
                                                 "ammountMoney=int:500",
                                                 "--set",
                                                 "i.unitType0=UnitType:1",
                                                 "--set",
                                                 "i.unitType1=UnitType:1"};
        args.insert(args.end(), common.begin(), common.end());
        E2E::RunResult run = E2E::RunRanks(args, dir);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        return run;
    }

    E2E::TempDir dir;
};

TEST_F(SameTrace, AtTheScreenshotsFixedStepTheWindowPrintsTheHeadlessTrace) {
    const E2E::RunResult headless = Run({"--headless", "--seconds", "6"}, "headless");
    const E2E::RunResult window = Run({"--screenshot", dir.File("shot.png"), "--frames", "360"}, "window");
    ASSERT_FALSE(headless.lines.empty());
    EXPECT_TRUE(headless.Has("T 2.500 event OnReadyBattle")) << headless.out;
    EXPECT_TRUE(headless.Has("T 3.200 skip 7 absent")) << headless.out;
    EXPECT_TRUE(headless.Has("T 5.300 save i.unitType1 UnitType 2")) << headless.out; // the merge
    EXPECT_EQ(window.lines, headless.lines);
}

TEST_F(SameTrace, InRealTimeEveryHappeningComesWithinAFrameOfItsHeadlessTime) {
    const E2E::RunResult headless = Run({"--headless", "--seconds", "6"}, "headless");
    const E2E::RunResult window = Run({"--seconds", "6"}, "window");
    const std::vector<std::string> kinds = {"scene", "event", "panel", "probe", "skip"};
    const std::vector<Line> expected = TraceOf(headless, kinds);
    const std::vector<Line> seen = TraceOf(window, kinds);
    ASSERT_GE(expected.size(), 6u) << headless.out;
    ASSERT_EQ(seen.size(), expected.size()) << window.out;
    // A real frame lasts at most 0.1 s; the headless one 1/60 s.
    const double frame = 0.1 + 1.0 / 60.0 + 1e-3;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].rest);
        EXPECT_EQ(seen[i].rest, expected[i].rest);
        EXPECT_NEAR(seen[i].time, expected[i].time, frame);
    }
}

} // namespace
} // namespace WindowTests
