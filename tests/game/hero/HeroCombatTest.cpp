/*
 * Fights with the hero in the real battle scene, mostly through its buttons and joystick, and
 * reads the result from hit points, animator triggers, weapon colliders and the trace. Blows on
 * the hero are dealt with Strike, so a test knows their size. The tests take the hero from single
 * attacks through block and spell to the health bar and death. Stats and saved values are changed
 * before the launch, because the hero takes them up as the battle starts.
 */
#include "HeroFixture.h"

#include "battle/UnitBot.h"
#include "content/templates/Heroes.h"
#include "hero/HeroNames.h"
#include "hero/SpellButton.h"

#include <cmath>

namespace GameTest {
namespace {

namespace Names = Quillnest::Cor::HeroNames;
using CombatTest = HeroFixture;

// Which move an attack plays is random, so the triggers of the whole set are added up; the sum is
// the number of attacks that were played.
int MovesPlayed(const Platform::Animator& anim, const std::vector<std::string>& moves) {
    int n = 0;
    for (const std::string& m : moves)
        n += anim.TriggerCount(m);
    return n;
}

// True when the hero has at least one weapon and the collider of every one is on. Without the
// first condition a hero with no weapons would count as armed.
bool Armed(Platform::GameObject& hero) {
    std::vector<Quillnest::Cor::Weapons::Weapon*> weapons;
    hero.GetComponentsInChildren(weapons);
    bool all = !weapons.empty();
    for (auto* w : weapons)
        all = all && w->_collisionWeapon->enabled();
    return all;
}

// A move follows itself with probability 1/n² rather than 1/n: n = 2, 3 and 4 moves, each
// counted over many attacks with a fixed seed, within four standard deviations.
TEST_F(CombatTest, AMoveRepeatsWithProbabilityOneOverNSquared) {
    for (int index : {3, 0, 1, 2}) {
        const int n = static_cast<int>(assets.heroes.heroes[static_cast<size_t>(index)].attackMoves.size());
        SCOPED_TRACE(testing::Message() << n << " moves");
        store.SaveInt("indexHero", index);
        Launch(3, 11);
        PlayerFight& fight = Fight();
        ASSERT_EQ(static_cast<int>(fight.animAttacks.size()), n);
        constexpr int kAttacks = 20000;
        int repeats = 0;
        std::vector<int> counts(static_cast<size_t>(n), 0);
        // Attack is called directly and no frame runs in between, so the delay of the attack
        // button plays no part.
        for (int i = 0; i < kAttacks; ++i) {
            const int before = fight.attack;
            fight.Attack();
            // The move before the call is compared with the one after it; equal indices are a
            // repeat.
            repeats += fight.attack == before;
            ++counts[static_cast<size_t>(fight.attack)];
        }
        // With two moves p is 1/4 and sigma is sqrt(0.25 * 0.75 / 20000), about 0.0031, so the
        // share of repeats may be off by about 0.012.
        const double p = 1.0 / (n * n);
        const double sigma = std::sqrt(p * (1 - p) / kAttacks);
        EXPECT_NEAR(static_cast<double>(repeats) / kAttacks, p, 4 * sigma);
        for (int c : counts) // every move stays equally likely
            EXPECT_NEAR(static_cast<double>(c) / kAttacks, 1.0 / n, 0.02);
        EXPECT_TRUE(fight.IsAttack());
    }
}

TEST_F(CombatTest, ClicksDuringTheAttackDelayAreDropped) {
    LaunchBattle();
    const float delay = assets.heroes.controls.dilayAttack;
    const std::vector<std::string>& moves = Fight().animAttacks;
    EXPECT_FALSE(Armed(Hero()));
    Click("AttackButton");
    EXPECT_EQ(MovesPlayed(Anim(), moves), 1);
    EXPECT_TRUE(Armed(Hero()));
    // The click takes a frame of its own, so it lands exactly 0.1 s after the first.
    RunFor(0.1 - kFrame);
    Click("AttackButton"); // 0.1 s after the first
    EXPECT_EQ(MovesPlayed(Anim(), moves), 1);
    // Brings the clock to the full delay after the first click, and the next click lands one frame
    // beyond. That it counts shows that the dropped click did not start the delay anew.
    RunFor(delay - 0.1); // 0.6 s after the first
    Click("AttackButton");
    EXPECT_EQ(MovesPlayed(Anim(), moves), 2);
}

TEST_F(CombatTest, AHeldBlockCostsNoHitPointsAndTheReleaseEndsIt) {
    LaunchBattle();
    const float full = Health();
    trace.clear();
    PressButton("BlockButton");
    EXPECT_TRUE(Fight().IsBlock());
    EXPECT_TRUE(Anim().GetBool(Names::Block));
    // Three blows, so a block that was used up by the first hit would be noticed.
    for (int i = 0; i < 3; ++i)
        Strike(10.0f);
    EXPECT_EQ(Health(), full);
    EXPECT_EQ(CountLines("vibrate"), 0);
    Click("AttackButton"); // an attack while blocking: the move plays, the block stays
    EXPECT_TRUE(Fight().IsBlock());
    EXPECT_TRUE(Armed(Hero()));

    ReleaseButton("BlockButton");
    EXPECT_FALSE(Fight().IsBlock());
    Strike(10.0f);
    EXPECT_EQ(Health(), full - 10.0f);
    EXPECT_EQ(CountLines("vibrate 30"), 1);
}

// The hero runs at the enemy and casts once the first soldier is close; the blades whirl
// through the soldiers around. A weak hero, so the soldiers live to be thrown.
TEST_F(CombatTest, TheSpellMakesTheHeroImmuneForItsSecondsAndThrowsTheEnemiesItsBladesTouch) {
    // A short recharge, so that the spell is ready by the time the armies meet.
    assets.heroes.heroes[0].spell = 1.0f;
    assets.heroes.heroes[0].power = 4.0f;
    LaunchBattle();
    std::vector<Quillnest::Cor::Units::UnitBot*> enemies;
    std::vector<Quillnest::Cor::Units::UnitBot*> bots;
    scene().FindObjectsOfType(bots);
    // Soldiers on the hero's side are bots as well, so the type decides who counts as an enemy.
    for (auto* bot : bots)
        if (bot->GetComponent<Quillnest::Cor::Units::Unit>()->Type() ==
            Quillnest::Cor::Units::UnitBattleType::Enemy)
            enemies.push_back(bot);
    ASSERT_FALSE(enemies.empty());
    // Worked out afresh on each call, because the hero and the soldiers keep moving.
    auto nearest = [&] {
        float best = 1e9f;
        for (auto* e : enemies)
            best = std::min(best, glm::distance(e->transform().position(), HeroAt()));
        return best;
    };
    Hold("MoveJoystick", 0, 1);
    // The time limit ends the run if the armies miss each other; the assertion after it tells the
    // two endings apart.
    while (nearest() > 2.0f && Now() < 20.0)
        Step();
    Lift("MoveJoystick");
    ASSERT_LT(nearest(), 2.0f) << "the armies never met";
    ASSERT_TRUE(Find("SpellButton")->GetComponent<Quillnest::Cor::SpellButton>()->canSpell);

    const float health = Health();
    const double cast = Now();
    Click("SpellButton");
    EXPECT_TRUE(Fight().IsSpell());
    EXPECT_TRUE(Find(Content::HeroParts::EffectFire)->activeSelf());
    EXPECT_EQ(Anim().TriggerCount(Names::Spell), 1);
    int thrown = 0;
    std::vector<bool> seen(enemies.size(), false);
    // Strike has to move the clock forward, as nothing else in the loop does; it also keeps
    // testing the immunity for the whole stretch.
    while (Now() < cast + 2.6) {
        Strike(10.0f);
        // The flag is looked at after every blow, since a soldier may land again before the loop
        // ends; seen keeps each one from being counted twice.
        for (size_t i = 0; i < enemies.size(); ++i)
            if (!seen[i] && enemies[i]->isFly) {
                seen[i] = true;
                ++thrown;
            }
    }
    EXPECT_EQ(Health(), health) << "immune";
    EXPECT_GE(thrown, 1);
    RunUntil(cast + PlayerFight::kSpellSeconds + 0.05);
    EXPECT_FALSE(Fight().IsSpell());
    EXPECT_FALSE(Find(Content::HeroParts::EffectFire)->activeSelf());
    EXPECT_FALSE(Armed(Hero()));
    const float after = Health();
    Strike(10.0f);
    EXPECT_LE(Health(), after - 10.0f) << "vulnerable again (the soldiers around may add their blows)";
}

TEST_F(CombatTest, TheHealthBarIsBoundAFifthOfASecondAfterTheStart) {
    const std::string id = assets.heroes.heroes[0].idHero;
    // The keys end in the hero's id, so these saved values belong to hero 0 alone; its level and
    // health then come from the store.
    store.SaveFloat("_heroLvl" + id, 2.0f);
    store.SaveFloat("_heroHealthAmmount" + id, 150.0f);
    Launch(3);
    Platform::GameObject& bar = *Find("SliderHealth");
    auto* slider = bar.GetComponent<Platform::UiSlider>();
    // 0.15 and 0.25 s bracket the moment at which the bar gets its values.
    RunUntil(kBattleBegins + 0.15);
    EXPECT_FALSE(Fight().isStartFight);
    EXPECT_NE(slider->maxValue, 150.0f);
    RunUntil(kBattleBegins + 0.25);
    EXPECT_TRUE(Fight().isStartFight);
    EXPECT_EQ(slider->maxValue, 150.0f);
    EXPECT_EQ(slider->value(), 150.0f);
    EXPECT_EQ(bar.GetComponentInChildren<Platform::UiText>()->text, "2 lvl");
    EXPECT_EQ(Health(), 150.0f);

    Strike(40.0f);
    EXPECT_EQ(slider->value(), 110.0f) << "follows on the next physics step";
}

TEST_F(CombatTest, AFatalBlowVibratesThenTheHeroFallsAndTheBattleIsLost) {
    // Less than the blow of 8, so a single hit is fatal.
    assets.heroes.heroes[0].health = 5.0f;
    LaunchBattle();
    trace.clear();
    Strike(8.0f);
    EXPECT_TRUE(Fight().isDie);
    EXPECT_EQ(Anim().TriggerCount(Names::Die), 1);
    // Cuts off whatever stands before the word in each trace line, leaving just the pulses in
    // their order.
    const std::vector<std::string> pulses = [this] {
        std::vector<std::string> v;
        for (const auto& l : trace)
            if (l.find("vibrate") != std::string::npos) v.push_back(l.substr(l.find("vibrate")));
        return v;
    }();
    // The 30 belongs to the hit and the 40 to the fall, so the hit has to be handled first.
    EXPECT_EQ(pulses, (std::vector<std::string>{"vibrate 30", "vibrate 40"}));
    EXPECT_EQ(CountLines("event OnBattleLose"), 1);
    // The blow, the fall, and the battle's music giving way to the defeat.
    EXPECT_EQ(SoundsFrom(0), "hit fall lose");
    EXPECT_EQ(TimeOf("music off"), TimeOf("event OnBattleLose"));
    // A blow on the fallen hero must not start the fall a second time.
    Strike(8.0f);
    EXPECT_EQ(Anim().TriggerCount(Names::Die), 1) << "dies once";
    EXPECT_TRUE(Manager().isLock);
}

TEST_F(CombatTest, WithVibrationOffNoPulseForHitsOrTheFall) {
    store.SaveBool("isOffVibration", true);
    // The first blow leaves 5 points and the second is fatal, so both a plain hit and the fall are
    // covered.
    assets.heroes.heroes[0].health = 15.0f;
    LaunchBattle();
    Strike(10.0f);
    Strike(10.0f);
    EXPECT_TRUE(Fight().isDie);
    // The trace is not cleared in this test, so the launch must be free of pulses too.
    EXPECT_EQ(CountLines("vibrate"), 0);
}

} // namespace
} // namespace GameTest
