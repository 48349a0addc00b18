// Random play (`--fuzz`) through the real binary: one seed plays one run, through every scene,
// and a broken rule stops it with a replay script that plays it again through --script.

#include "RanksProcess.h"

#include <gtest/gtest.h>

namespace E2E {
namespace {

// Counts matching lines, not occurrences: a line that holds the needle twice adds one.
int Count(const RunResult& run, const std::string& needle) {
    int n = 0;
    for (const std::string& line : run.lines)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

TEST(RandomPlay, OneSeedPlaysOneRunThroughEveryScene) {
    TempDir dir;
    const RunResult first = RunRanks({"--fuzz", "300", "--seed", "13", "--trace"}, dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("random play seed 13: "), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("every check held"), std::string::npos) << first.err;
    for (const char* scene : {"scene 0", "scene 1", "scene 2", "scene 3"})
        EXPECT_GT(Count(first, std::string(" ") + scene), 0) << scene;
    for (const char* input :
         {"play click StoreOpenButton", "play click BuyButton", "play drag cell:", "play stick ",
          "play press BlockButton", "play kill", "play quit", "event OnBattleWin"})
        EXPECT_GT(Count(first, input), 0) << input;

    // The folder is shared safely because each RunResult already holds its own copy of the output.
    // Equal seeds must print the same bytes, time stamps included, and seed 14 must differ, or the
    // seed would have no effect.
    const RunResult again = RunRanks({"--fuzz", "300", "--seed", "13", "--trace"}, dir);
    EXPECT_EQ(again.out, first.out);
    const RunResult other = RunRanks({"--fuzz", "300", "--seed", "14", "--trace"}, dir);
    EXPECT_NE(other.out, first.out);
}

TEST(RandomPlay, ABrokenRuleStopsWithTheSeedTheFrameAndAReplay) {
    TempDir dir;
    // The bad amount is there before play starts, so the failure is expected at frame 1 of launch
    // 1.
    const RunResult run = RunRanks({"--fuzz", "60", "--seed", "3", "--set", "ammountMoney=int:-5"}, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("random play seed 3 failed at frame 1 (launch 1, "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the save holds ammountMoney = int -5, which the game never writes"),
              std::string::npos)
        << run.err;
    // This has to stop the test, since the text is run by bash next.
    ASSERT_TRUE(run.out.starts_with("#!/usr/bin/env bash\n")) << run.out.substr(0, 300);

    const std::string script = dir.Write("replay.sh", run.out);
    // Setting RANKS in front of the command puts it in the environment of that one script, which
    // replays against the binary under test.
    const std::string command = "RANKS=" + Quote(RANKS_BINARY) + " bash " + Quote(script);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    // Reads until the pipe ends before closing it, so a long output cannot leave the script
    // blocked on a full pipe.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_NE(out.find("T 0.000 scene 0\n"), std::string::npos) << out;
    // The newline in front ties the match to the start of a line.
    EXPECT_NE(out.find("\nammountMoney int -5\n"), std::string::npos) << out;
}

} // namespace
} // namespace E2E
