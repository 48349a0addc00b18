// The soldier AI in real battles: its swings, its stages and retargets, the spell's throw and
// its death.

#include "BattleFixture.h"
#include "platform/view/Animator.h"

namespace BattleTest {
namespace {

using Content::Side;
namespace Layers = Content::Layers;

// A running total since the animator was made, so a test compares it with an earlier count or
// expects the full number.
int Triggers(const Handle<GameObject>& o, const char* name) {
    return o->GetComponent<Platform::Animator>()->TriggerCount(name);
}

// What one soldier's AI shows at each physics step, after every soldier's step.
class StepLog final : public Platform::Component {
public:
    // The target is kept only to be compared with a known unit.
    struct Entry {
        Stage stage;
        Unit* target;
        bool firstTargetDown;
    };
    Handle<GameObject> watched, firstTarget;
    std::vector<Entry> entries;
    // Records nothing until the test has set both handles, and stops once either object is gone,
    // because the handle then tests false.
    void FixedUpdate() override {
        if (!watched || !firstTarget) return;
        const UnitBot& bot = *watched->GetComponent<UnitBot>();
        entries.push_back({bot.Stage(), bot.Target(), firstTarget->GetComponent<Unit>()->IsDie()});
    }
};

class Soldiers : public BattleFixture {};

// Two soldiers stand in reach of each other with health too large to run out, and their swings and
// hits are timed frame by frame. A million is still exact in a float, so a loss of 5 can be
// compared without a tolerance.
TEST_F(Soldiers, SwingsOnARandomRhythmAndEachSwingHurtsOnce) {
    LaunchArena([this](Platform::Scene& scene) {
        AddHero(scene, {0, 0, -30});
        AddSoldier(scene, Side::Allies, 1, {0, 0, 0});
        AddSoldier(scene, Side::Enemy, 1, {0, 0, 1.3f});
    });
    Health(allies[0]).healthAmmount = 1e6f;
    Health(enemies[0]).healthAmmount = 1e6f;
    RunUntilBattleStart();

    // Minus one stands for "not fighting yet"; the first frame seen in the Fight stage replaces
    // it.
    double fightFrom = -1.0;
    std::vector<double> swings, hits;
    float health = Health(enemies[0]).HealthAmmount();
    int count = 0;
    while (Now() < 20.0) {
        Step();
        if (fightFrom < 0.0 && Bot(allies[0]).Stage() == Stage::Fight) fightFrom = Now();
        // The trigger total rising above the last one seen marks a new swing, stamped with the
        // time of this frame.
        if (Triggers(allies[0], "Attack") > count) {
            count = Triggers(allies[0], "Attack");
            swings.push_back(Now());
        }
        // The loss is measured from the last health seen, so two zones hurt by one swing would
        // show as 10.
        if (const float now = Health(enemies[0]).HealthAmmount(); now < health) {
            EXPECT_EQ(health - now, 5.0f) << "one hit box per swing";
            health = now;
            hits.push_back(Now());
        }
    }
    ASSERT_GT(fightFrom, 0.0);
    ASSERT_GE(swings.size(), 6u);
    // Waits one cool-down before the first swing, then one per cool-down, each from 1 to 2 s.
    EXPECT_GE(swings[0] - fightFrom, 1.0 - kFrame);
    // The times are read once a frame, so the upper limit has two frames of slack and the lower
    // one a single frame.
    EXPECT_LE(swings[0] - fightFrom, 2.0 + 2 * kFrame);
    for (size_t i = 1; i < swings.size(); ++i) {
        EXPECT_GE(swings[i] - swings[i - 1], 1.0 - kFrame) << i;
        EXPECT_LE(swings[i] - swings[i - 1], 2.0 + 2 * kFrame) << i;
    }
    // The weapon is armed 0.1 s after the swing begins; the blade lands before the swing ends.
    ASSERT_EQ(hits.size(), swings.size());
    // Pairs hits and swings by index, which the equal counts checked above make possible.
    for (size_t i = 0; i < hits.size(); ++i) {
        // The small allowance is for rounding in the subtraction of two clock readings.
        EXPECT_GE(hits[i] - swings[i], 0.1 - 1e-6) << i;
        EXPECT_LE(hits[i] - swings[i], 0.8) << i;
    }
}

// Logs the ally's stage and target at each physics step around the fall. Expected are Fight on the
// first enemy, one step of Walk with the second enemy already chosen, then Fight again.
TEST_F(Soldiers, AFallenTargetIsReplacedAtTheNextPhysicsStep) {
    StepLog* log = nullptr;
    LaunchArena([&](Platform::Scene& scene) {
        AddHero(scene, {0, 0, -30});
        AddSoldier(scene, Side::Allies, 1, {0, 0, 0});
        AddSoldier(scene, Side::Enemy, 1, {0, 0, 1.3f});    // its first target
        // It stands at the root of 0.9² + 0.6², about 1.08, from the ally.
        AddSoldier(scene, Side::Enemy, 1, {0.9f, 0, 0.6f}); // in reach too, not closer than 1
        // Made after the fighters, since the log relies on being stepped after them: an entry must
        // show what a soldier decided in that same step.
        log = &scene.CreateObject("Log").AddComponent<StepLog>();
    });
    for (const auto& fighter : {allies[0], enemies[0], enemies[1]})
        Health(fighter).healthAmmount = 1e6f;
    log->watched = allies[0];
    log->firstTarget = enemies[0];
    RunUntilBattleStart();
    EXPECT_EQ(Bot(allies[0]).Stage(), Stage::Wait);
    RunFor(2.0);
    ASSERT_EQ(Bot(allies[0]).Stage(), Stage::Fight);
    ASSERT_EQ(Target(allies[0]), &UnitOf(enemies[0]));

    // Fell strikes with a power of 1e9, well above the million hit points given here.
    Fell(enemies[0]);
    RunFor(0.2);
    // Finds the first step at which the old target was down. The 2 s of fighting before it make
    // sure that an entry precedes this one.
    auto fell = std::find_if(log->entries.begin(), log->entries.end(),
                             [](const StepLog::Entry& e) { return e.firstTargetDown; });
    ASSERT_NE(fell, log->entries.end());
    // The entry after the fall is read below, so at least two must remain from here to the end.
    ASSERT_GE(log->entries.end() - fell, 2);
    EXPECT_EQ(fell->stage, Stage::Walk) << "the step after the fall";
    EXPECT_EQ(fell->target, &UnitOf(enemies[1])) << "the only one left";
    EXPECT_EQ((fell + 1)->stage, Stage::Fight) << "and back in the fight at the step after";
    EXPECT_EQ((fell - 1)->stage, Stage::Fight);
    EXPECT_EQ((fell - 1)->target, &UnitOf(enemies[0]));
}

// First targets lie crosswise, ally 0 at x = -10 going for enemy 0 at x = 10, so a change of
// target can be told from the first pairing.
TEST_F(Soldiers, EnemiesTurnToNewcomersAlliesIgnoreTheHero) {
    LaunchArena([this](Platform::Scene& scene) {
        AddHero(scene, {0, 0, -30});
        AddSoldier(scene, Side::Allies, 1, {-10, 0, 0});
        AddSoldier(scene, Side::Allies, 1, {10, 0, -20});
        AddSoldier(scene, Side::Enemy, 1, {10, 0, 20});
        AddSoldier(scene, Side::Enemy, 1, {-10, 0, 20});
    });
    RunUntilBattleStart();
    Step();
    // The checks below mean something only if these two pairs were made at the start.
    ASSERT_EQ(Target(allies[0]), &UnitOf(enemies[0]));
    ASSERT_EQ(Target(enemies[1]), &UnitOf(allies[1]));
    // The hero walks past the first ally, then past the second enemy.
    hero->transform.SetPosition(allies[0]->transform.position() + glm::vec3(1.5f, 0, 0));
    // Two physics steps give the soldiers time to notice who has come near.
    StepPhysics(2);
    EXPECT_EQ(Target(allies[0]), &UnitOf(enemies[0]));
    hero->transform.SetPosition(enemies[1]->transform.position() + glm::vec3(1.5f, 0, 0));
    StepPhysics(2);
    // The hero now stands 1.5 from this enemy, which drops ally 1 for him; the ally he passed at
    // the same distance kept its target.
    EXPECT_EQ(Target(enemies[1]), &UnitOf(hero));
    // An ally that comes near an enemy becomes its target; an enemy near an ally, the ally's.
    EXPECT_TRUE(allies[1]->GetComponent<Platform::NavMeshAgent>()->Warp(enemies[0]->transform.position() +
                                                                        glm::vec3(0, 0, -2)));
    // Ally 1 was put 2 units from enemy 0, and both must now choose each other.
    StepPhysics(2);
    EXPECT_EQ(Target(enemies[0]), &UnitOf(allies[1]));
    EXPECT_EQ(Target(allies[1]), &UnitOf(enemies[0]));
}

// A spell keeps the blade armed through one soldier after another, where a swing would end at the
// first zone. Three stand on the ground and a fourth at height 2, so that the upward part of the
// throw can be told from zero.
TEST_F(Soldiers, TheSpellSweepsThroughThreeAndThrowsThem) {
    LaunchArena([this](Platform::Scene& scene) {
        AddHero(scene, {0, 0, -30});
        AddSoldier(scene, Side::Allies, 3, {-8, 0, -6});
        for (int i = 0; i < 3; ++i)
            AddSoldier(scene, Side::Enemy, 3, {i * 3.0f - 3.0f, 0, 0});
        AddSoldier(scene, Side::Enemy, 3, {8, 0, 0}); // raised onto a ledge below
    });
    Step();
    // Standing at height 2: its agent lets go of it while it stands up there.
    enemies[3]->GetComponent<Platform::NavMeshAgent>()->SetEnabled(false);
    enemies[3]->transform.SetPosition({8, 2, 0});
    StepPhysics();

    // The enemies are all of level 3, so the first one's health serves as the full value for the
    // others.
    const float full = Health(enemies[0]).HealthAmmount();
    // The blade stands 1 unit ahead of its holder, which gives the throw a direction: it is
    // measured from the holder and not from the blade.
    const glm::vec3 reach(0.0f, 0.0f, 1.0f);
    Weapon& sword = MakeStriker(Layers::AlliesWeapon, 7.0f, glm::vec3(0.3f), true, reach);
    sword.Spell(true);
    EXPECT_TRUE(sword.spell);
    EXPECT_TRUE(sword._collisionWeapon->enabled());
    for (size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE("soldier " + std::to_string(i));
        const glm::vec3 hips = Zone(enemies[i], "HitHips").transform().position();
        const glm::vec3 body = enemies[i]->transform.position();
        // The holder's place: the hips less the reach, shifted 0.1 in x. For hips right above the
        // body the offset is -0.1 across and 1 ahead, so about -0.5 and 5 are expected as
        // velocity.
        const glm::vec3 from = hips - reach + glm::vec3(0.1f, 0, 0);
        MoveBlade(sword, from + reach);
        StepPhysics();
        EXPECT_LT(Health(enemies[i]).HealthAmmount(), full) << "each zone it enters takes the full power";
        // The blade may enter more than one zone, so the loss can be 7, 14 or more, but must be a
        // whole number of blows.
        EXPECT_EQ(std::fmod(full - Health(enemies[i]).HealthAmmount(), 7.0f), 0.0f);
        EXPECT_TRUE(Bot(enemies[i]).isFly);
        EXPECT_EQ(Bot(enemies[i]).Stage(), Stage::Wait);
        EXPECT_EQ(Triggers(enemies[i], "Push"), 1);
        // The body has to leave its kinematic state, or the velocity checked below could not carry
        // it.
        EXPECT_FALSE(enemies[i]->GetComponent<Platform::Rigidbody>()->isKinematic);
        // Thrown away from the holder: five times the offset across, its height upward.
        const glm::vec3 v = enemies[i]->GetComponent<Platform::Rigidbody>()->velocity();
        EXPECT_NEAR(v.x, (body.x - from.x) * 5.0f, 0.6f);
        EXPECT_NEAR(v.z, (body.z - from.z) * 5.0f, 0.6f);
        // Near 0 for the three on the ground and near 2 for the one raised to height 2.
        EXPECT_NEAR(v.y, body.y, 0.6f);
        EXPECT_TRUE(sword._collisionWeapon->enabled()) << "the spell keeps it armed";
        // Lifted clear and stepped once, so the blade has left this soldier's zones before it goes
        // to the next.
        MoveBlade(sword, {0, 40, 0});
        StepPhysics();
    }
    // Hit again while still in the air: hurt, not thrown again.
    const float before = Health(enemies[0]).HealthAmmount();
    MoveBlade(sword, Zone(enemies[0], "HitHips").transform().position());
    StepPhysics();
    EXPECT_LT(Health(enemies[0]).HealthAmmount(), before);
    EXPECT_EQ(Triggers(enemies[0], "Push"), 1);

    // 0.7 s after the throw the soldier walks again, on its agent.
    RunFor(0.8);
    for (const auto& enemy : enemies) {
        EXPECT_FALSE(Bot(enemy).isFly);
        EXPECT_EQ(Bot(enemy).Stage(), Stage::Walk);
        EXPECT_TRUE(enemy->GetComponent<Platform::Rigidbody>()->isKinematic);
        // Holds for the raised soldier too, whose agent the test itself had switched off: the
        // landing switches it on again.
        EXPECT_TRUE(enemy->GetComponent<Platform::NavMeshAgent>()->enabled());
    }

    // Allies are hurt by a spell that reaches them, never thrown.
    Weapon& foe = MakeStriker(Layers::EnemyWeapon, 7.0f, glm::vec3(0.3f), false, reach);
    foe.Spell(true);
    // Taken just before the blow, so only the foe's spell can account for the loss.
    const float allied = Health(allies[0]).HealthAmmount();
    MoveBlade(foe, Zone(allies[0], "HitHips").transform().position());
    StepPhysics();
    EXPECT_LT(Health(allies[0]).HealthAmmount(), allied);
    EXPECT_FALSE(Bot(allies[0]).isFly);
    EXPECT_EQ(Triggers(allies[0], "Push"), 0);
    // Ending the spell is what disarms the blade; the hit on the ally did not.
    foe.Spell(false);
    EXPECT_FALSE(foe._collisionWeapon->enabled());
}

// Follows a body from the blow to its removal: colliders, agent and weapon go off at once, it lies
// for 5 s, sinks, and is destroyed about 10.2 s after the fall. The second enemy keeps the battle
// from being won when the first one falls.
TEST_F(Soldiers, AFallenSoldierLiesSinksAndGoesAbout10SecondsLater) {
    LaunchArena([this](Platform::Scene& scene) {
        AddHero(scene, {0, 0, -30});
        AddSoldier(scene, Side::Allies, 2, {0, 0, -20});
        AddSoldier(scene, Side::Enemy, 2, {0, 0, 20});
        AddSoldier(scene, Side::Enemy, 2, {6, 0, 20});
    });
    RunUntilBattleStart();
    RunFor(1.5);
    // A copy of the handle, which tests false once the soldier is destroyed; the wait at the end
    // depends on that.
    const Handle<GameObject> fallen = enemies[0];
    Fell(fallen);
    // Read after Fell has run its last physics steps, so the limits below leave a little room
    // around the true moment.
    const double diedAt = Now();
    const glm::vec3 where = fallen->transform.position();

    EXPECT_EQ(fallen->layer, 0) << "the layer named Default";
    EXPECT_TRUE(Bot(fallen).isDie);
    EXPECT_EQ(Bot(fallen).Stage(), Stage::Wait);
    EXPECT_EQ(Triggers(fallen, "Dead"), 1);
    EXPECT_FALSE(fallen->GetComponent<Platform::NavMeshAgent>()->enabled());
    std::vector<Platform::Collider*> colliders;
    // Takes the colliders on the soldier's own object; those of the hit zones sit on children and
    // are gathered separately below.
    fallen->GetComponents(colliders);
    for (auto* c : colliders)
        EXPECT_FALSE(c->enabled());
    std::vector<HitBox*> zones;
    fallen->GetComponentsInChildren(zones, true);
    // The loop after it would pass on an empty list, so the number of zones is fixed first.
    ASSERT_EQ(zones.size(), 4u);
    for (HitBox* zone : zones)
        EXPECT_FALSE(zone->GetComponent<Platform::Collider>()->enabled());
    EXPECT_FALSE(Bot(fallen)._weapon->_collisionWeapon->enabled());
    const Handle<GameObject> pool = Bot(fallen).dieBlood;
    ASSERT_TRUE(pool);
    EXPECT_TRUE(pool->activeSelf());
    EXPECT_EQ(pool->parent(), nullptr) << "the pool stays where the soldier fell";
    // The pool lies between 0.01 and 0.03 from the place of the fall: close to it, but not exactly
    // on it.
    EXPECT_NEAR(glm::distance(pool->transform.position(), where), 0.02f, 0.01f);

    RunUntil(diedAt + 4.9);
    EXPECT_NEAR(fallen->transform.position().y, where.y, 1e-4f) << "lies 5 s";
    RunUntil(diedAt + 7.5);
    // Halfway through the sinking: more than 0.1 below where it lay, yet not under -2.
    EXPECT_LT(fallen->transform.position().y, where.y - 0.1f);
    EXPECT_GT(fallen->transform.position().y, -2.0f);
    // The limit of 12 s ends the wait if the soldier is never removed, and the check after it then
    // fails instead of the test hanging.
    while (fallen && Now() < diedAt + 12.0)
        Step();
    EXPECT_FALSE(fallen);
    EXPECT_NEAR(Now() - diedAt, 10.2, 0.05);
    // The pool was detached from the soldier, so it must outlive him.
    EXPECT_TRUE(pool);
}

} // namespace
} // namespace BattleTest
