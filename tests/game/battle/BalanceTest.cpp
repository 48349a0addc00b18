// Tuning that makes a merge worth it: a soldier of level n beats the two soldiers of level n - 1
// it was merged from more often than not, in real fights on the arena.

#include "BattleFixture.h"

namespace BattleTest {
namespace {

using Content::Side;

// The shipped tuning: this is what the test is about.
class Balance : public BattleFixture {
protected:
    Balance() { assets = Content::LoadAssets(RANKS_ASSETS_SOURCE); }

    // One merged allied soldier against an enemy pair; true when it is the last standing. The
    // hero stands right behind it, so that the enemy paired with the hero meets the soldier
    // first and turns to it.
    bool MergedWins(int level, std::uint64_t seed) {
        LaunchArena(
            [&](Platform::Scene& scene) {
                AddSoldier(scene, Side::Allies, level, {0, 0, -3});
                AddHero(scene, {0, 0, -5});
                AddSoldier(scene, Side::Enemy, level - 1, {-1.0f, 0, 3});
                AddSoldier(scene, Side::Enemy, level - 1, {1.0f, 0, 3});
            },
            seed);
        auto standing = [](const Handle<GameObject>& o) { return o && !Bot(o).isDie; };
        while (Now() < 120.0) {
            RunFor(0.5);
            if (!standing(allies[0])) return false;
            if (!standing(enemies[0]) && !standing(enemies[1])) return true;
        }
        ADD_FAILURE() << "no end to the fight, level " << level << " seed " << seed;
        return false;
    }
};

TEST_F(Balance, AMergedSoldierBeatsThePairItWasMadeOf) {
    constexpr int kSeeds = 5;
    for (int level = 2; level <= 9; ++level) {
        int wins = 0;
        for (std::uint64_t seed = 1; seed <= kSeeds; ++seed)
            wins += MergedWins(level, seed) ? 1 : 0;
        EXPECT_GT(wins, kSeeds / 2) << "level " << level << " won " << wins << " of " << kSeeds;
    }
}

} // namespace
} // namespace BattleTest
