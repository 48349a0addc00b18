// First targets at the battle's beginning, and new ones when a target falls.

#include "BattleFixture.h"

namespace BattleTest {
namespace {

using Content::Side;

class Pairing : public BattleFixture {
protected:
    // Allies in a row far from the enemies' row, the hero behind them; registered in this order.
    void LaunchSides(int alliedCount, int enemyCount) {
        LaunchArena([&](Platform::Scene& scene) {
            AddHero(scene, {0, 0, -20});
            for (int i = 0; i < alliedCount; ++i)
                AddSoldier(scene, Side::Allies, 1, {i * 4.0f - 10.0f, 0, -14});
            for (int j = 0; j < enemyCount; ++j)
                AddSoldier(scene, Side::Enemy, 1, {j * 4.0f - 10.0f, 0, 14});
        });
        RunUntilBattleStart();
    }
    Unit* Ally(size_t i) { return &UnitOf(allies[i]); }
    Unit* Enemy(size_t j) { return &UnitOf(enemies[j]); }
    Unit* Hero() { return &UnitOf(hero); }
};

struct PairingCase {
    int allied, enemy;
    std::vector<int> alliedTargets; // enemy index of each allied soldier's target
    std::vector<int> enemyTargets;  // allied index of each enemy's target, -1 for the hero
};

TEST_F(Pairing, TargetsFollowTheRuleOfTheShorterSide) {
    const PairingCase cases[] = {
        {3, 5, {0, 1, 2}, {0, 0, 0, 0, 0}}, // 4 on the player's side, fewer than 5
        {5, 3, {0, 0, 0, 0, 0}, {0, 1, 2}}, // fewer enemies than allies
        {3, 4, {0, 1, 2}, {0, 1, 2, -1}},   // one-to-one; the hero is the fourth
        {0, 3, {}, {-1, -1, -1}},           // the hero alone
    };
    for (const PairingCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.allied) + " v " + std::to_string(c.enemy));
        trace.clear();
        LaunchSides(c.allied, c.enemy);
        for (size_t i = 0; i < c.alliedTargets.size(); ++i)
            EXPECT_EQ(Target(allies[i]), Enemy(static_cast<size_t>(c.alliedTargets[i]))) << "ally " << i;
        for (size_t j = 0; j < c.enemyTargets.size(); ++j) {
            const int t = c.enemyTargets[j];
            EXPECT_EQ(Target(enemies[j]), t < 0 ? Hero() : Ally(static_cast<size_t>(t))) << "enemy " << j;
        }
    }
}

TEST_F(Pairing, AlliesAndNoEnemyPairNothingAndTheBattleWaits) {
    LaunchSides(2, 0);
    EXPECT_EQ(Target(allies[0]), nullptr);
    EXPECT_EQ(Target(allies[1]), nullptr);
    RunFor(3.0);
    EXPECT_FALSE(Controller().isBattleEnd);
    EXPECT_EQ(Target(allies[0]), nullptr); // nobody to hand out
}

TEST_F(Pairing, AFallenTargetIsReplacedByALivingCandidate) {
    LaunchSides(2, 3);
    RunFor(1.0); // every soldier has set off
    // Enemies 0 and 1 go for ally 0 and ally 1; once both allies fall, only the hero is left.
    Fell(allies[0]);
    Fell(allies[1]);
    StepPhysics();
    for (const auto& enemy : enemies)
        EXPECT_EQ(Target(enemy), Hero());
    EXPECT_FALSE(Controller().isBattleEnd) << "the battle goes on while the hero stands";

    // Allies draw among living enemies only.
    trace.clear();
    LaunchSides(1, 3);
    RunFor(1.0); // every soldier has set off
    Fell(enemies[0]);
    StepPhysics();
    Unit* next = Target(allies[0]);
    EXPECT_TRUE(next == Enemy(1) || next == Enemy(2));
}

} // namespace
} // namespace BattleTest
