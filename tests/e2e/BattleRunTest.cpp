// A whole battle through the binary: the saved army against army level 1, on the trace.

#include "RanksProcess.h"

#include <gtest/gtest.h>

namespace E2E {
namespace {

// Only the save path varies between calls. The seed, the scene and the army set here are fixed,
// which is what lets two runs be compared.
std::vector<std::string> BattleArgs(const std::string& save) {
    return {"--headless",
            "--scene",
            "3",
            "--seed",
            "7",
            "--set",
            "numberArmyLevel=int:0",
            "--set",
            "i.unitType0=UnitType:3",
            "--set",
            "i.unitType1=UnitType:2",
            "--seconds",
            "180",
            "--trace",
            "--save",
            save,
            "--dump-save"};
}

TEST(BattleRun, TheArmyFightsAndTheBattleIsDecidedOnceTheSameEveryTime) {
    TempDir dir;
    const RunResult first = RunRanks(BattleArgs(dir.File("a.db")), dir);
    const RunResult second = RunRanks(BattleArgs(dir.File("b.db")), dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Compares the whole trace and the save dump, so any difference in timing or outcome between
    // two runs with the same seed fails here.
    EXPECT_EQ(first.out, second.out);

    EXPECT_NEAR(first.TimeOf("panel startScreen on"), 0.9, 0.02);
    EXPECT_NEAR(first.TimeOf("event OnBattleStart"), 3.2, 0.02);
    // Two absent lines could also compare equal; the check above, near 3.2 s, rules that out.
    EXPECT_EQ(first.TimeOf("analytics start 1"), first.TimeOf("event OnBattleStart"));
    // A negative time stands for a line that never appeared, so the two flags must differ: exactly
    // one outcome.
    const bool won = first.TimeOf("event OnBattleWin") >= 0.0;
    const bool lost = first.TimeOf("event OnBattleLose") >= 0.0;
    ASSERT_NE(won, lost) << first.out;
    const double decided = first.TimeOf(won ? "event OnBattleWin" : "event OnBattleLose");
    EXPECT_EQ(first.TimeOf("analytics finish 1"), decided);
    // The result panel follows the decision by 2.2 s after a win and 3.5 s after a loss.
    EXPECT_NEAR(first.TimeOf(won ? "panel winScreen on" : "panel loseScreen on") - decided, won ? 2.2 : 3.5,
                0.02);
    EXPECT_NEAR(first.TimeOf("panel moneyScreen on") - decided, won ? 2.2 : 3.5, 0.02);
    // Level 3 and level 2 with the hero against two level-1 soldiers: a win, and the next army.
    ASSERT_TRUE(won);
    // Progress is saved at the very moment of the win, before the result panel shows.
    EXPECT_EQ(first.TimeOf("save numberArmyLevel int 1"), decided);
    EXPECT_EQ(first.TimeOf("save indexLocation int 1"), decided);
    EXPECT_TRUE(first.Has("numberArmyLevel int 1"));
    EXPECT_TRUE(first.Has("indexLocation int 1"));
}

} // namespace
} // namespace E2E
