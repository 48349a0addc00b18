/*
 * Drives the game binary without a window, through timed scripts and preset save values, and
 * checks the trace, the save dump, the error text and the exit code. Most checks compare exact
 * trace lines, so the printed time is part of what is tested. Each test has its own temporary
 * folder; where a test launches the game more than once on one save path, the later launch sees
 * only what the earlier one left on disk. Tests that need a known start set it with --set, and a
 * fixed --seed where chance decides the outcome.
 */
#include "RanksProcess.h"

#include <gtest/gtest.h>
#include <map>

namespace E2E {

namespace {
// Returns the slots from 0 to 14 whose dumped value equals `value`, in ascending order. The value
// carries its type, as in "UnitType 1", and a slot with no key in the dump is passed over.
std::vector<int> SlotsAt(const std::map<std::string, std::string>& dump, const std::string& value) {
    std::vector<int> slots;
    for (int i = 0; i < 15; ++i) {
        auto it = dump.find("i.unitType" + std::to_string(i));
        if (it != dump.end() && it->second == value) slots.push_back(i);
    }
    return slots;
}
} // namespace

TEST(Runner, FreshSaveBootsIntoTheTutorialThenTheMainScene) {
    TempDir dir;
    const std::string save = dir.File("save.db");
    RunResult first =
        RunRanks({"--headless", "--seconds", "10", "--trace", "--save", save, "--seed", "42"}, dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.lines.at(0), "T 0.000 seed 42");
    EXPECT_EQ(first.lines.at(1), "T 0.000 scene 0");
    // The flag has to be saved before the tutorial scene shows, so that a launch cut short after
    // this point still counts as a later one.
    const double saved = first.TimeOf("save isFirtLoad bool true");
    const double shown = first.TimeOf("scene 1");
    EXPECT_GT(saved, 0.15);
    EXPECT_GT(shown, saved);
    // The scene may not show before 0.15 + 1 / 0.8 = 1.4 seconds.
    EXPECT_GE(shown, 0.15 + 1.0 / 0.8);
    EXPECT_TRUE(first.Has("T 10.000 quit"));

    // Same save, no --set: only the flag stored by the first launch can send this one to scene 2.
    // The tutorial's absence shows as a time of -1, hence the check below zero.
    RunResult second = RunRanks({"--headless", "--seconds", "3", "--trace", "--save", save}, dir);
    EXPECT_GT(second.TimeOf("scene 2"), 0.0);
    EXPECT_LT(second.TimeOf("scene 1"), 0.0);
}

TEST(Runner, BattleButtonLoadsTheBattle3Point8SecondsAfterTheClick) {
    TempDir dir;
    // A plus sign counts from the step before it, so the quit falls at 6 + 0.5 = 6.5 seconds. The
    // probe at 6 comes just after the scene change expected at 5.8.
    const std::string script =
        dir.Write("s.txt", "2.0 click BattleButton\n6 probe BattleButton\n+0.5 quit\n");
    RunResult run = RunRanks(
        {"--headless", "--scene", "2", "--script", script, "--trace", "--save", dir.File("s.db")}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.Has("T 2.000 event OnReadyBattle"));
    EXPECT_TRUE(run.Has("T 2.000 panel menuScreen off"));
    // The click at 2.0 plus 3.8 gives 5.8. The change can only happen on a frame, so one frame at
    // 60 per second is allowed, plus a millisecond for the rounding of the printed time.
    EXPECT_NEAR(run.TimeOf("scene 3"), 5.8, 1.0 / 60 + 1e-3);
    EXPECT_TRUE(run.Has("T 6.000 probe BattleButton absent")); // the main scene is gone
    EXPECT_TRUE(run.Has("T 6.500 quit"));
}

TEST(Runner, PurchasesAndAMergeReachTheRosterAtBattleStart) {
    TempDir dir;
    // Both runs share the seed and the starting money but get separate save files, so the second
    // run starts from the same state and its soldiers land where the first run's did.
    const std::vector<std::string> common = {
        "--headless", "--scene",    "2", "--seed", "5", "--set", "ammountMoney=int:1000",
        "--trace",    "--dump-save"};
    // Where the two bought soldiers land depends only on the seed.
    auto args = common;
    args.insert(args.end(),
                {"--script", dir.Write("buy.txt", "1 click BuyButton\n1.5 click BuyButton\n2 quit\n"),
                 "--save", dir.File("probe.db")});
    const std::vector<int> bought = SlotsAt(RunRanks(args, dir).Dump(), "UnitType 1");
    // Must stop the test here, as both slots are indexed to write the next script.
    ASSERT_EQ(bought.size(), 2u);

    // Repeats the same two purchases at the same times, then drags the soldier in the lower slot
    // onto the one in the higher slot for one second, which ends at 3, before the battle click at
    // 4.
    const std::string script = dir.Write(
        "merge.txt", "1 click BuyButton\n1.5 click BuyButton\n2 drag cell:" + std::to_string(bought[0]) +
                         " cell:" + std::to_string(bought[1]) + " 1.0\n4 click BattleButton\n8 quit\n");
    args = common;
    args.insert(args.end(), {"--script", script, "--save", dir.File("merge.db")});
    RunResult run = RunRanks(args, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each purchase must save the money, the crystals and the price index at the moment of its
    // click. With clicks at 1.000 and 1.500 that makes two lines for each key; saves at other
    // times are not counted.
    for (const char* key : {"ammountMoney", "ammountCrystall", "indexPrice"}) {
        int count = 0;
        for (const auto& l : run.lines)
            if (l.find(std::string("save ") + key + " int") != std::string::npos &&
                (l.rfind("T 1.000", 0) == 0 || l.rfind("T 1.500", 0) == 0))
                ++count;
        EXPECT_EQ(count, 2) << key;
    }
    const double ready = run.TimeOf("event OnReadyBattle");
    ASSERT_NEAR(ready, 4.0, 1e-3);
    int atSave = 0;
    // 6.800 is 2.8 seconds after the battle click. Lines are counted rather than slots, so a key
    // written again at the same moment counts again.
    for (const auto& l : run.lines)
        if (l.rfind("T 6.800 save i.unitType", 0) == 0) ++atSave;
    EXPECT_EQ(atSave, 225);
    const auto dump = run.Dump();
    // The merged soldier stands where the drag ended, and neither of the two level 1 soldiers may
    // be left, or the merge would have created one for free.
    EXPECT_EQ(SlotsAt(dump, "UnitType 2"), std::vector<int>{bought[1]});
    EXPECT_TRUE(SlotsAt(dump, "UnitType 1").empty());
    EXPECT_EQ(dump.at("indexPrice"), "int 2");
}

TEST(Runner, KilledRightAfterAPurchaseKeepsTheSoldierTheMoneyAndThePrice) {
    TempDir dir;
    const std::string save = dir.File("kill.db");
    // The kill comes a tenth of a second after the purchase, so whatever the second launch finds
    // must have reached the file within that time. The scripted kill itself ends with status 0.
    RunResult killed =
        RunRanks({"--headless", "--scene", "2", "--seed", "9", "--set", "ammountMoney=int:500", "--save",
                  save, "--script", dir.Write("k.txt", "1 click BuyButton\n1.1 kill\n")},
                 dir);
    ASSERT_EQ(killed.exitCode, 0) << killed.err;
    RunResult after =
        RunRanks({"--headless", "--scene", "2", "--seconds", "0.5", "--save", save, "--dump-save"}, dir);
    // One soldier, one step up the price index and 500 - 50 = 450 money must all agree. If only
    // some of them were kept, the player would gain a free soldier or lose the payment.
    const auto dump = after.Dump();
    EXPECT_EQ(SlotsAt(dump, "UnitType 1").size(), 1u);
    EXPECT_EQ(dump.at("indexPrice"), "int 1");
    EXPECT_EQ(dump.at("ammountMoney"), "int 450");
}

TEST(Runner, DamagedSaveFileStartsFreshAndIsKeptAside) {
    TempDir dir;
    // 3000 letters Z and some text: a file of real size, but without the header that SQLite
    // expects.
    const std::string save = dir.Write("save.db", std::string(3000, '\x5a') + "not a database");
    RunResult run = RunRanks({"--headless", "--seconds", "1", "--save", save, "--dump-save"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("warning"), std::string::npos);
    // Each line of the error output ends in a newline, so one newline means the whole warning is a
    // single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    int kept = 0;
    // Only the start of the name is compared, since the part after the dash may differ from run to
    // run.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("save.db.corrupt-", 0) == 0) ++kept;
    EXPECT_EQ(kept, 1);
}

TEST(Runner, BadInputIsRefusedWithOneLineAndTheSaveIsUntouched) {
    TempDir dir;
    const std::string save = dir.File("keep.db");
    // Leaves a good save with index 7, the value that has to survive all the refused launches
    // below.
    ASSERT_EQ(RunRanks({"--headless", "--seconds", "0.5", "--save", save, "--set", "indexPrice=int:7"}, dir)
                  .exitCode,
              0);
    const auto before = std::filesystem::last_write_time(save);

    std::filesystem::create_directories(dir.path() / "assets");
    // Works on a copy of the assets, so that breaking one of them leaves the source folder as it
    // was.
    for (const auto& e : std::filesystem::directory_iterator(RANKS_ASSETS_SOURCE))
        std::filesystem::copy(e.path(), dir.path() / "assets" / e.path().filename());
    // Opening the stream empties the copied file first. The JSON itself is well formed; the fault
    // is the text "x" among the number prices, so the refusal has to come from checking the
    // contents.
    std::ofstream(dir.File("assets/economy.json"))
        << R"({"startMoney": 10, "startCrystals": 0, "prices": [5, "x"]})";

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--scene", "7"}, 2, "--scene"},
        {{"--bogus"}, 2, "--bogus"},
        {{"--script", dir.Write("bad.txt", "1 click A\n2 drag cell:1\n")}, 2, "bad.txt:2"},
        {{"--assets", dir.File("assets")}, 3, "economy.json"},
    };
    for (const Case& c : cases) {
        // Every refused launch also asks for index 99. If one of them opened and wrote the save
        // before refusing, the dump at the end would show 99 in place of 7.
        std::vector<std::string> args = {"--headless", "--seconds",        "1", "--save", save,
                                         "--set",      "indexPrice=int:99"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = RunRanks(args, dir);
        EXPECT_EQ(run.exitCode, c.code) << c.mentions;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // An unchanged write time also catches a launch that rewrote the file with the same contents.
    EXPECT_EQ(std::filesystem::last_write_time(save), before);
    RunResult check = RunRanks({"--headless", "--seconds", "0.1", "--save", save, "--dump-save"}, dir);
    EXPECT_TRUE(check.Has("indexPrice int 7"));
}

// A save path that is no file: one line, the game plays without saving, nothing is made beside it.
TEST(Runner, SavePathThatIsNoFilePlaysWithoutSavingInOneLine) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "folder");
    // One path is a directory and the other a device: both exist, yet neither can hold a database.
    for (const std::string& path : {dir.File("folder"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        RunResult run = RunRanks({"--headless", "--scene", "2", "--seconds", "0.5", "--save", path, "--set",
                                  "ammountMoney=int:5", "--dump-save"},
                                 dir);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("progress will not be kept"), std::string::npos) << run.err;
        // The value given by --set still counts for this run, although nothing can be stored.
        EXPECT_TRUE(run.Has("ammountMoney int 5"));
        // These are the endings SQLite adds to a database's path for its helper files.
        for (const char* side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(path + side)) << side;
    }
}

// `--set` takes the soldier levels by the names that the game registers for its saves.
TEST(Runner, SetTakesUnitTypeNames) {
    TempDir dir;
    RunResult run =
        RunRanks({"--headless", "--scene", "2", "--seconds", "0.2", "--save", dir.File("n.db"), "--set",
                  "i.unitType0=UnitType:UnitLvl_3", "--set", "i.unitType1=UnitType:NullUnit", "--dump-save"},
                 dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The dump shows numbers, not names: UnitLvl_3 comes back as 3 and NullUnit as 0.
    EXPECT_TRUE(run.Has("i.unitType0 UnitType 3"));
    EXPECT_TRUE(run.Has("i.unitType1 UnitType 0"));
    // A level out of range is refused in both spellings, by name and by number.
    for (const char* bad : {"i.unitType0=UnitType:UnitLvl_10", "i.unitType0=UnitType:10"}) {
        RunResult refused =
            RunRanks({"--headless", "--seconds", "0.1", "--save", dir.File("n.db"), "--set", bad}, dir);
        EXPECT_EQ(refused.exitCode, 2) << bad;
    }
}

TEST(Runner, ScriptInputAimedAtSomethingHiddenIsSkipped) {
    TempDir dir;
    // The number after "skip" is the input's place in the script. A control that exists but is not
    // showing gives "hidden", a name the scene does not know gives "absent".
    const std::string script = dir.Write("s.txt", "1 click VibrationOn\n1.5 click Nothing\n2 quit\n");
    RunResult run = RunRanks(
        {"--headless", "--scene", "2", "--trace", "--script", script, "--save", dir.File("h.db")}, dir);
    EXPECT_TRUE(run.Has("T 1.000 skip 1 hidden"));
    EXPECT_TRUE(run.Has("T 1.500 skip 2 absent"));
}

// Cells are what the scene names: a cell the grid lacks, or a scene without a grid, is absent.
TEST(Runner, DragFromACellTheSceneDoesNotNameIsSkipped) {
    TempDir dir;
    // The slots run from 0 to 14, so cell 15 is one past the end. The second drag names two real
    // cells and is skipped only where there is no grid at all.
    const std::string script =
        dir.Write("d.txt", "1 drag cell:15 cell:0 0.5\n2 drag cell:0 cell:1 0.5\n3 quit\n");
    struct Case {
        const char* scene;
        std::vector<std::string> skipped;
    };
    const Case cases[] = {{"2", {"T 1.000 skip 1 absent"}},
                          {"3", {"T 1.000 skip 1 absent", "T 2.000 skip 2 absent"}}};
    for (const Case& c : cases) {
        RunResult run = RunRanks({"--headless", "--scene", c.scene, "--trace", "--script", script, "--save",
                                  dir.File(std::string("d") + c.scene + ".db")},
                                 dir);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        int skips = 0;
        for (const auto& l : run.lines)
            if (l.find(" skip ") != std::string::npos) ++skips;
        // Comparing the total as well as the lines catches an unexpected skip, such as the second
        // drag in scene 2.
        EXPECT_EQ(skips, static_cast<int>(c.skipped.size())) << "scene " << c.scene;
        for (const std::string& line : c.skipped)
            EXPECT_TRUE(run.Has(line)) << "scene " << c.scene << ": " << line;
    }
}

// The store's script names reach its controls: buying hero 2 selects it, and every fifth
// upgrade of a hero, whatever the stat, shows one more level.
TEST(Runner, ScriptBuysHeroTwoInTheStoreAndItsFifthUpgradeRaisesItsLevel) {
    TempDir dir;
    // Four upgrades spread over three stats come before the first probe and the fifth comes after
    // it, so the two probes read the level on either side of the step. The stats are mixed on
    // purpose of the rule: upgrades count for the hero, not for one stat.
    const std::string script = dir.Write("store.txt", "1.0 click StoreOpenButton\n"
                                                      "2.2 click HeroNextButton\n"
                                                      "+0.2 click HeroNextButton\n"
                                                      "+0.2 click HeroButton2\n"
                                                      "+0.2 click PowerUpgrade2\n"
                                                      "+0.2 click PowerUpgrade2\n"
                                                      "+0.2 click HealthUpgrade2\n"
                                                      "+0.2 click SpellUpgrade2\n"
                                                      "+0.2 probe LevelText\n"
                                                      "+0.2 click SpellUpgrade2\n"
                                                      "+0.2 probe LevelText\n"
                                                      "+0.2 quit\n");
    RunResult run = RunRanks({"--headless", "--scene", "2", "--script", script, "--save", dir.File("s.db"),
                              "--set", "ammountCrystall=int:100000", "--dump-save"},
                             dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<int> levels;
    int owned = 0;
    for (const auto& l : run.lines) {
        if (l.find("probe LevelText active") != std::string::npos) {
            const auto quote = l.find("text \"");
            ASSERT_NE(quote, std::string::npos) << l;
            // The 6 is the length of `text "`, which puts the parse on the first digit; stoi then
            // stops at the closing quote.
            levels.push_back(std::stoi(l.substr(quote + 6)));
        }
        // Counts dump lines, which start with the key and have no time stamp. Exactly one hero may
        // be marked as owned, so a purchase that opened a second one would fail.
        if (l.rfind("isOpenSkin", 0) == 0 && l.find(" bool true") != std::string::npos) ++owned;
    }
    EXPECT_TRUE(run.Has("indexHero int 2")) << run.out;
    EXPECT_EQ(owned, 1) << "the bought hero's ownership is saved";
    // Both probes must have found the text before the two levels are compared.
    ASSERT_EQ(levels.size(), 2u) << run.out;
    EXPECT_EQ(levels[1], levels[0] + 1);
}

} // namespace E2E
