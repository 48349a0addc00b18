// What is heard, through the binary's trace: the sound of each happening of a camp visit, a
// battle and the tutorial at the moment it happens; the sound switch kept across launches; and
// a fifteen-against-fifteen melee whose blows never pile up on one moment.

#include "RanksProcess.h"
#include "content/Assets.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace E2E {
namespace {

// One trace line taken apart: "T 1.500 sound buy" becomes 1.5 and "sound buy".
struct Traced {
    double time;
    std::string rest;
};

// Returns the traced lines whose text starts with `prefix`, in the order printed; dump lines are
// left out because they have no "T ". As it is a prefix, "sound " matches all sounds while "sound
// hit" matches one name and any longer name that begins with it.
std::vector<Traced> Lines(const RunResult& run, const std::string& prefix) {
    std::vector<Traced> out;
    for (const auto& l : run.lines) {
        if (l.rfind("T ", 0) != 0) continue;
        const size_t space = l.find(' ', 2);
        const std::string rest = l.substr(space + 1);
        if (rest.rfind(prefix, 0) == 0) out.push_back({std::stod(l.substr(2, space - 2)), rest});
    }
    return out;
}

int Count(const RunResult& run, const std::string& line) {
    return static_cast<int>(Lines(run, line).size());
}

// The most starts of the sound `name` within `window` seconds of one another.
int MostAtOnce(const RunResult& run, const std::string& name, double window) {
    const std::vector<Traced> starts = Lines(run, "sound " + name);
    int most = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        int together = 0;
        // Each start opens a window that takes in the later ones, which relies on the trace being
        // in time order. With starts at 1.000, 1.017 and 1.050 and a window of 0.05 the answer is
        // 2, because 1.050 lies exactly one window after the first. The small 1e-6 keeps such a
        // start outside despite rounding.
        for (size_t j = i; j < starts.size() && starts[j].time < starts[i].time + window - 1e-6; ++j)
            ++together;
        most = std::max(most, together);
    }
    return most;
}

TEST(SoundTrace, ACampVisitSoundsEachTouchAsItHappens) {
    TempDir dir;
    // Slots 0 and 1 are preset with level 1 soldiers, so the first drag merges them in slot 1 and
    // the second lifts the result and puts it back on its own cell. There is no quit step;
    // --seconds ends the run after the battle has loaded.
    const std::string script = dir.Write("camp.txt", "0.5 click BuyButton\n"
                                                     "1 drag cell:0 cell:1 0.5\n" // a merge on the way
                                                     "2 drag cell:1 cell:1 0.3\n" // up and down again
                                                     "3 click SettingsButton\n"
                                                     "3.5 click SettingsCloseButton\n"
                                                     "4 click BattleButton\n");
    const RunResult run =
        RunRanks({"--headless", "--scene", "2", "--seed", "7", "--seconds", "8", "--trace", "--script",
                  script, "--save", dir.File("camp.db"), "--set", "ammountMoney=int:500", "--set",
                  "i.unitType0=UnitType:1", "--set", "i.unitType1=UnitType:1", "--dump-save"},
                 dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LT(run.TimeOf("music camp"), 0.05) << "the camp's loop starts with the scene";
    // Exact equality is meant: the sound and the save of the purchase must carry the same printed
    // time.
    EXPECT_EQ(run.TimeOf("sound buy"), run.TimeOf("save indexPrice int 1"));
    for (const char* click :
         {"T 0.500 sound button", "T 3.000 sound button", "T 3.500 sound button", "T 4.000 sound button"})
        EXPECT_TRUE(run.Has(click)) << click;
    EXPECT_EQ(run.TimeOf("sound button"), 0.5) << "no other click";
    // The four clicks are buy, open settings, close settings and battle; the drags must add none.
    EXPECT_EQ(Count(run, "sound button"), 4);
    EXPECT_TRUE(run.Has("T 1.000 sound pickup"));
    EXPECT_TRUE(run.Has("T 2.000 sound pickup"));
    EXPECT_EQ(Count(run, "sound merge"), 1);
    // The drag lasts from 1.0 to 1.5, so a merge strictly inside that span happens on the way and
    // not at the release.
    EXPECT_GT(run.TimeOf("sound merge"), 1.0);
    EXPECT_LT(run.TimeOf("sound merge"), 1.5);
    EXPECT_EQ(run.Dump().at("i.unitType1"), "UnitType 2");
    // The merged soldier is gone before its finger lifts: only the second drag puts one down.
    EXPECT_EQ(Count(run, "sound drop"), 1);
    // The second drag starts at 2 and takes 0.3 seconds, so its soldier is put down at 2.3, give
    // or take about a frame.
    EXPECT_NEAR(run.TimeOf("sound drop"), 2.3, 0.02);
    EXPECT_NEAR(run.TimeOf("music battle"), run.TimeOf("scene 3"), 0.02);
}

TEST(SoundTrace, ABattleSoundsItsStartBlowsFallsOutcomeAndReward) {
    // The expected number of coins and crystals is worked out from the same assets the game plays
    // with, so changing the rewards does not break the test.
    const Content::Assets assets = Content::LoadAssets(RANKS_ASSETS_SOURCE);
    TempDir dir;
    std::ostringstream script;
    std::vector<double> attacks;
    // Presses the attack button from 4.0 to 4.0 + 0.8 * 29 = 27.2 seconds.
    for (int i = 0; i < 30; ++i) {
        attacks.push_back(4.0 + 0.8 * i);
        script << attacks.back() << " click AttackButton\n";
    }
    // When the reward can be claimed depends on how the battle went, so a click is tried every
    // second from 35 to 60 instead of at one fixed time.
    for (int t = 35; t <= 60; ++t)
        script << t << " click ClaimButton\n";
    const RunResult run =
        RunRanks({"--headless", "--scene", "3", "--seed", "7", "--set", "numberArmyLevel=int:0", "--set",
                  "i.unitType0=UnitType:3", "--set", "i.unitType1=UnitType:2", "--seconds", "70", "--trace",
                  "--script", dir.Write("battle.txt", script.str()), "--save", dir.File("battle.db")},
                 dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LT(run.TimeOf("music battle"), 0.05);
    EXPECT_EQ(run.TimeOf("sound battlestart"), run.TimeOf("event OnBattleStart"));
    // A missing win gives -1, which must stop the test, as the checks below compare against this
    // time.
    const double won = run.TimeOf("event OnBattleWin");
    ASSERT_GT(won, 0.0) << run.out;
    // Each of the hero's swings while the battle runs, at the press.
    for (const double at : attacks) {
        // Presses at or after the win are not expected to swing.
        if (at >= won) break;
        char line[64];
        // Written with three decimals to match the trace's own time stamps.
        std::snprintf(line, sizeof line, "T %.3f sound swing", at);
        EXPECT_TRUE(run.Has(line)) << line;
    }
    EXPECT_GT(Count(run, "sound swing"), Count(run, "sound hit") / 2) << "the soldiers swing too";
    // Both enemies fall, the last one deciding the battle; nobody blocked.
    EXPECT_GE(Count(run, "sound fall"), 2);
    // A soldier falls only from a blow, so there cannot be fewer hits than falls.
    EXPECT_GE(Count(run, "sound hit"), Count(run, "sound fall"));
    EXPECT_EQ(Lines(run, "sound fall").back().time, won);
    EXPECT_EQ(Count(run, "sound block"), 0);
    EXPECT_EQ(run.TimeOf("music off"), won);
    EXPECT_EQ(run.TimeOf("sound win"), won);
    EXPECT_EQ(Count(run, "sound lose"), 0);

    // The claim: one ring per coin and per crystal, each at its landing, which pays it.
    std::map<double, int> landings;
    // Collects the moments at which money was saved after the win. Times can serve as exact keys
    // here because both sides are parsed from the same three-decimal text.
    for (const Traced& save : Lines(run, "save ammountMoney"))
        if (save.time > won) ++landings[save.time];
    // Rounds up to whole pieces of 25: a reward of 60 gives 84 / 25 = 3 coins, and 50 gives 74 /
    // 25 = 2.
    const int coins = (assets.rewards.battle.maxMoney + 24) / 25;
    const int crystals = (assets.rewards.battle.maxCrystall + 24) / 25;
    EXPECT_EQ(Count(run, "sound coin"), coins);
    EXPECT_EQ(Count(run, "sound crystal"), crystals);
    // Crystals are looked up among the money saves as well, so a crystal's landing must write the
    // money key too.
    for (const char* ring : {"sound coin", "sound crystal"})
        for (const Traced& l : Lines(run, ring))
            EXPECT_EQ(landings.count(l.time), 1u) << ring << " at " << l.time;
    EXPECT_NEAR(run.TimeOf("music camp"), run.TimeOf("scene 2"), 0.02);
}

TEST(SoundTrace, TheTutorialTicksForEveryLetterTyped) {
    const Content::Assets assets = Content::LoadAssets(RANKS_ASSETS_SOURCE);
    TempDir dir;
    const RunResult run = RunRanks({"--headless", "--scene", "1", "--seed", "3", "--seconds", "12", "--trace",
                                    "--save", dir.File("t.db")},
                                   dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& lesson = assets.tutorial.parts[0];
    // Spaces and line breaks are typed without a tick, so "Go on" would need 4 ticks.
    const auto letters =
        std::count_if(lesson.begin(), lesson.end(), [](char c) { return c != ' ' && c != '\n'; });
    // Untouched, the first lesson stays up and types itself out whole.
    EXPECT_EQ(Count(run, "sound type"), letters);
    // The first letter comes half a second after the panel shows.
    EXPECT_NEAR(run.TimeOf("sound type"), run.TimeOf("panel partsTutorial[0] on") + 0.5, 0.02);
    EXPECT_LT(run.TimeOf("music battle"), 0.05);
}

TEST(SoundTrace, TheSwitchSilencesEverythingInThisLaunchAndTheNext) {
    TempDir dir;
    const std::string save = dir.File("quiet.db");
    const RunResult off =
        RunRanks({"--headless", "--scene", "2", "--seconds", "3", "--trace", "--save", save, "--script",
                  dir.Write("off.txt", "0.5 click SettingsButton\n1 click SoundOn\n"
                                       "1.5 click SettingsCloseButton\n2 click BuyButton\n"),
                  "--dump-save"},
                 dir);
    ASSERT_EQ(off.exitCode, 0) << off.err;
    // The key says that sound is off, so true means silence.
    EXPECT_EQ(off.TimeOf("save isOffSound bool true"), 1.0);
    // The clicks on the sound switch at 1, the close button at 1.5 and the purchase at 2 would all
    // be heard otherwise.
    EXPECT_EQ(Lines(off, "sound ").size(), 1u) << "the click that opened the menu, nothing after";
    EXPECT_TRUE(off.Has("isOffSound bool true"));

    // Neither --set nor a script touches the switch here, so the silence can only come from the
    // save.
    const RunResult next = RunRanks(
        {"--headless", "--scene", "3", "--seed", "7", "--seconds", "15", "--trace", "--save", save}, dir);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    // Proves that a battle did start; without it, an empty run would pass the silence checks.
    EXPECT_GT(next.TimeOf("event OnBattleStart"), 0.0);
    EXPECT_TRUE(Lines(next, "sound ").empty()) << next.out;
    EXPECT_TRUE(Lines(next, "music").empty()) << next.out;
}

// Fifteen soldiers a side at once: however many blows land together, no more than a few of
// one sound start at one moment, and the battle is decided as ever.
TEST(SoundTrace, AMeleeOfFifteenASideNeverPilesUpOneSound) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path assets = dir.path() / "assets";
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(RANKS_ASSETS_SOURCE))
        fs::copy(entry.path(), assets / entry.path().filename());
    nlohmann::json army;
    // The temporary reader is closed at the end of this statement, before the same file is opened
    // for writing and emptied below.
    std::ifstream(assets / "army.json") >> army;
    // Changes the first level, index 0, which matches the army level set in the arguments below.
    army["levels"][0]["soldiers"] = std::vector<int>(15, 1);
    std::ofstream(assets / "army.json") << army.dump();
    std::vector<std::string> args = {"--headless",
                                     "--assets",
                                     assets.string(),
                                     "--scene",
                                     "3",
                                     "--seed",
                                     "7",
                                     "--set",
                                     "numberArmyLevel=int:0",
                                     "--seconds",
                                     "90",
                                     "--trace",
                                     "--save",
                                     dir.File("melee.db")};
    // Fills all fifteen slots of the player's grid with level 1 soldiers, to equal the enemy's
    // side.
    for (int i = 0; i < 15; ++i) {
        args.push_back("--set");
        args.push_back("i.unitType" + std::to_string(i) + "=UnitType:1");
    }
    const RunResult run = RunRanks(args, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Either outcome will do: the test is about the sounds, but the battle has to reach an end.
    ASSERT_TRUE(run.TimeOf("event OnBattleWin") > 0.0 || run.TimeOf("event OnBattleLose") > 0.0);
    // The losing side loses all its fifteen soldiers, whichever side that is.
    EXPECT_GE(Count(run, "sound fall"), 15);
    for (const char* name : {"hit", "swing", "fall"}) {
        SCOPED_TRACE(name);
        // At most three starts of one sound within any 50 milliseconds.
        EXPECT_LE(MostAtOnce(run, name, 0.05), 3);
    }
}

} // namespace
} // namespace E2E
