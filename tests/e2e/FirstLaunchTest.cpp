// A new player's first launch through the binary, from a fresh save: the boot scene, the
// tutorial lesson by lesson, the dummy, the reward, the camp; then a later launch that buys,
// merges, upgrades the hero, fights a battle and comes back to camp with its reward.

#include "RanksProcess.h"
#include "content/Assets.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace E2E {
namespace {

// Times from the launch: the tutorial's battle begins at 4.633 s, each control 0.3, 2.2,
// 1.8, 1.2 and 2.0 s after the step before; the knight's spell charges for 12 s.
const char* kFirstLaunch = R"(# first launch
5.4 stick MoveJoystick 0.25 1 0.6
8.0 stick CamJoystick 0.3 0 0.3
10.2 click AttackButton
11.8 press BlockButton
12.4 release BlockButton
13.0 click AttackButton
13.8 click AttackButton
14.6 click AttackButton
26.2 click SpellButton
29.0 click AttackButton
+0.8 click AttackButton
+0.8 click AttackButton
+0.8 click AttackButton
+0.8 click AttackButton
+0.8 click AttackButton
+0.8 click AttackButton
+0.8 click AttackButton
+0.8 click AttackButton
+0.8 click AttackButton
38.5 click ClaimButton
43.0 click BuyButton
+0.5 click BuyButton
+0.5 click BuyButton
46.0 quit
)";

int Balance(const std::map<std::string, std::string>& dump, const std::string& key) {
    return std::stoi(dump.at(key).substr(dump.at(key).find(' ') + 1));
}

std::vector<std::string> Args(const std::string& save, const std::string& script) {
    return {"--headless", "--seed", "3",        "--seconds", "120",        "--trace",
            "--save",     save,     "--script", script,      "--dump-save"};
}

TEST(FirstLaunch, TheTutorialTeachesTheControlsPaysItsRewardAndThePlayerPlaysOn) {
    // What the shipped game pays and charges; the script's times suit the shipped tuning.
    const Content::Assets a = Content::LoadAssets(RANKS_ASSETS_SOURCE);
    const Content::SceneReward& tutorial = a.rewards.tutorialBattle;
    const Content::SceneReward& battle = a.rewards.battle;
    const int money = a.economy.startMoney + tutorial.maxMoney;
    const int crystals = a.economy.startCrystals + tutorial.maxCrystall;
    const int upgrade =
        a.heroes.heroes[static_cast<size_t>(a.heroes.selectedHero)].healthUpgrades.price.at(0);
    TempDir dir;
    const std::string save = dir.File("save.db");
    const RunResult first = RunRanks(Args(save, dir.Write("first.txt", kFirstLaunch)), dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_GT(first.TimeOf("scene 1"), 0.0);

    // The six panels in order, each after its pause; the last until the dummy falls.
    auto on = [&](int k) { return first.TimeOf("panel partsTutorial[" + std::to_string(k) + "] on"); };
    auto off = [&](int k) { return first.TimeOf("panel partsTutorial[" + std::to_string(k) + "] off"); };
    const double start = first.TimeOf("event OnBattleStart");
    EXPECT_DOUBLE_EQ(on(0), start);
    const double pauses[] = {2.2, 1.8, 1.2, 2.0};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(off(k - 1), on(k - 1));
        EXPECT_NEAR(on(k), off(k - 1) + pauses[k - 1], 1.5e-3);
    }
    EXPECT_DOUBLE_EQ(on(5), off(4));
    const double won = first.TimeOf("event OnBattleWin");
    ASSERT_GT(won, on(5)) << first.out;
    EXPECT_DOUBLE_EQ(off(5), won);
    EXPECT_EQ(first.TimeOf("analytics start 0"), start);
    EXPECT_EQ(first.TimeOf("analytics finish 0"), won);
    EXPECT_NEAR(first.TimeOf("panel winScreen on"), won + 2.2, 1.5e-3);

    // The claim pays in coins of 25, each landing one save of both balances, then camp.
    const double camp = first.TimeOf("scene 2");
    int landings = 0;
    for (const auto& l : first.lines)
        if (l.find("save ammountMoney") != std::string::npos && std::stod(l.substr(2)) < camp) ++landings;
    EXPECT_EQ(landings, (tutorial.maxMoney + 24) / 25 + (tutorial.maxCrystall + 24) / 25);
    EXPECT_NEAR(camp, 38.5 + 2.7 + 0.8, 2.0 / 60);

    // Three soldiers bought in camp, the balance what the tutorial paid less their prices.
    const auto afterFirst = first.Dump();
    const int bought = money - a.economy.prices.at(0) - a.economy.prices.at(1) - a.economy.prices.at(2);
    EXPECT_EQ(Balance(afterFirst, "ammountMoney"), bought);
    EXPECT_EQ(Balance(afterFirst, "ammountCrystall"), crystals);
    std::vector<int> soldiers;
    for (int i = 0; i < 15; ++i)
        if (afterFirst.at("i.unitType" + std::to_string(i)) == "UnitType 1") soldiers.push_back(i);
    ASSERT_EQ(soldiers.size(), 3u);

    // A later launch goes to camp: merge two, upgrade the hero, fight, claim, camp again.
    std::ostringstream later;
    later << "2.0 drag cell:" << soldiers[0] << " cell:" << soldiers[1] << " 0.5\n"
          << "3.0 click StoreOpenButton\n4.3 click HealthUpgrade0\n5.0 click StoreCloseButton\n"
          << "7.0 click BattleButton\n";
    for (int t = 20; t <= 100; ++t)
        later << t << " click ClaimButton\n";
    later << "110 quit\n";
    const RunResult second = RunRanks(Args(save, dir.Write("later.txt", later.str())), dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_LT(second.TimeOf("scene 1"), 0.0);
    const bool wonBattle = second.TimeOf("event OnBattleWin") > 0.0;
    const bool lostBattle = second.TimeOf("event OnBattleLose") > 0.0;
    ASSERT_NE(wonBattle, lostBattle) << second.out;
    const auto afterSecond = second.Dump();
    EXPECT_EQ(afterSecond.at("i.unitType" + std::to_string(soldiers[1])), "UnitType 2");
    EXPECT_EQ(afterSecond.at("i.unitType" + std::to_string(soldiers[0])), "UnitType 0");
    EXPECT_EQ(Balance(afterSecond, "ammountMoney"),
              bought + (wonBattle ? battle.maxMoney : battle.minimalMoney));
    EXPECT_EQ(Balance(afterSecond, "ammountCrystall"),
              crystals - upgrade + (wonBattle ? battle.maxCrystall : battle.minimalCrystall));
    int camps = 0;
    for (const auto& l : second.lines)
        camps += l.size() > 8 && l.substr(l.find(' ', 2) + 1) == "scene 2";
    EXPECT_EQ(camps, 2);
}

} // namespace
} // namespace E2E
