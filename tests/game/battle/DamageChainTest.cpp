// The path of a blow: weapon volume, hit box, hit points, reactions, splash and death.

#include "BattleFixture.h"
#include "battle/TrainingDummy.h"
#include "platform/view/Animator.h"
#include "settings/SettingsController.h"

namespace BattleTest {
namespace {

using Content::Side;
namespace Layers = Content::Layers;

// A hero as the damage chain sees him: he can block and cast, and counts his reactions.
class TestHero final : public Cor::Units::FighterReactions {
public:
    // Set by the test before the blow; the damage chain asks for them through IsBlock and IsSpell.
    bool block = false, spell = false;
    // Counted rather than flagged, so a reaction that came twice for one blow would show.
    int impacts = 0, deaths = 0;
    Kind FighterKind() const override { return Kind::Hero; }
    bool IsSpell() const override { return spell; }
    bool IsBlock() const override { return block; }
    void DamageImpact() override { ++impacts; }
    void Die() override { ++deaths; }
};

class DamageChain : public BattleFixture {
protected:
    // Counts the splashes still alive at the scene's root. Splashes of earlier blows may be among
    // them, so the tests compare the number before and after a blow.
    int Splashes() {
        int n = 0;
        for (const GameObject* root : scene().roots())
            if (root->name == "BloodSplash" && !root->IsDestroyed()) ++n;
        return n;
    }
    static int Triggers(const Handle<GameObject>& o, const char* name) {
        return o->GetComponent<Platform::Animator>()->TriggerCount(name);
    }

    // A fighter of the player's side with one body zone, standing at `at`.
    struct Fighter {
        Handle<GameObject> object;
        // The plain pointers belong to components of `object` and its children, and hold only
        // while that object lives.
        TestHero* fight;
        HeathUnit* health;
        HitBox* zone;
        Platform::ParticleSystem* blockEffect;
    };
    // Builds the smallest fighter the chain can hurt: reactions, hit points, a block effect and
    // one zone wired to them. The parts are joined inside the Instantiate callback, before the
    // object wakes.
    Fighter MakeHero(glm::vec3 at, float health) {
        Fighter f{};
        GameObject& root = scene().Instantiate(
            [&](GameObject& root) {
                Platform::Scene& s = root.scene();
                root.name = "TestHero";
                root.AddComponent<Platform::Rigidbody>().isKinematic = true;
                f.fight = &root.AddComponent<TestHero>();
                f.health = &root.AddComponent<HeathUnit>();
                f.health->healthAmmount = health;
                f.blockEffect = &s.CreateObject("Block", &root).AddComponent<Platform::ParticleSystem>();
                f.health->block = f.blockEffect;
                GameObject& zone = s.CreateObject("HitHips", &root);
                // One unit above the root. Strike aims at the zone's own position, so the blow
                // lands here and not at the feet.
                zone.transform.SetLocalPosition({0, 1, 0});
                zone.tag = "HitTrigger";
                // The hero's side is hit by strikers on the EnemyWeapon layer; one on AlliesWeapon
                // is meant for the enemies' zones.
                zone.layer = Layers::AlliesHitBox;
                zone.AddComponent<Platform::BoxCollider>().isTrigger = true;
                f.zone = &zone.AddComponent<HitBox>();
                f.zone->_heathUnit = *f.health;
                f.zone->playerFight = *f.fight;
                f.zone->effectBlood = Content::BloodSplash();
            },
            at, glm::quat(1, 0, 0, 0));
        f.object = root;
        return f;
    }
};

// Follows one soldier down: 10 - 4 = 6, 6 - 4 = 2, 2 - 4 = -2. Health is not clamped at zero, and
// a fourth blow on the dead soldier leaves it at -2 with no new reaction.
TEST_F(DamageChain, TenHitPointsAgainstPowerFour) {
    LaunchArena([this](Platform::Scene& scene) {
        AddHero(scene, {0, 0, -30});
        AddSoldier(scene, Side::Enemy, 1, {0, 0, 0});
    });
    Step();
    const Handle<GameObject>& soldier = enemies[0];
    // Replaces the template's hit points so that the numbers below do not hang on the tuning
    // files.
    Health(soldier).healthAmmount = 10.0f;
    Weapon& striker = MakeStriker(Layers::AlliesWeapon, 4.0f);

    const struct {
        float health;
        int damageReactions;
        int newSplashes;
        // Damage reactions are running totals, while splashes are counted per blow. The fatal
        // third blow still gives a reaction, its total going from 2 to 3, but no splash.
        bool dead;
    } hits[] = {{6, 1, 1, false}, {2, 2, 1, false}, {-2, 3, 0, true}, {-2, 3, 0, true}};
    for (size_t i = 0; i < std::size(hits); ++i) {
        SCOPED_TRACE("hit " + std::to_string(i + 1));
        const int before = Splashes();
        // The collider of a fallen soldier's zone is off: the last blow goes through the chain directly.
        if (Bot(soldier).isDie)
            Zone(soldier, "HitHips").Damage(4.0f);
        else
            Strike(striker, Zone(soldier, "HitHips"));
        EXPECT_EQ(Health(soldier).HealthAmmount(), hits[i].health);
        EXPECT_EQ(Triggers(soldier, "Damage"), hits[i].damageReactions);
        EXPECT_EQ(Splashes() - before, hits[i].newSplashes);
        EXPECT_EQ(Bot(soldier).isDie, hits[i].dead);
        EXPECT_EQ(UnitOf(soldier).IsDie(), hits[i].dead);
        EXPECT_EQ(Triggers(soldier, "Dead"), hits[i].dead ? 1 : 0);
        // The fourth blow does not use the striker, which is then still disarmed from the third.
        EXPECT_FALSE(striker._collisionWeapon->enabled()) << "one swing, one hit";
    }
}

// The same blow of 4 against four states of the hero. A block keeps his health and plays the block
// effect without a splash; the spell also keeps his health but lets the splash through, with no
// impact and no sound. The fatal blow takes 3 to -1 and counts both an impact and a death.
TEST_F(DamageChain, TheHeroBlocksCastsAndFalls) {
    LaunchArena([](Platform::Scene&) {});
    Step();
    const struct {
        const char* what;
        bool block, spell;
        float startHealth, health;
        bool blockEffect;
        int splashes, impacts, deaths;
        const char* sounds;
    } cases[] = {
        {"plain hit", false, false, 50, 46, false, 1, 1, 0, "hit"},
        {"blocked", true, false, 50, 50, true, 0, 0, 0, "block"},
        {"under the spell", false, true, 50, 50, false, 1, 0, 0, ""},
        {"fatal", false, false, 3, -1, false, 0, 1, 1, "hit fall"},
    };
    float x = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier heroes stay in the scene, so each new one stands 5 units further on, at x = 5,
        // 10, 15 and 20, out of reach of the blow meant for another.
        Fighter f = MakeHero({x += 5.0f, 0, 0}, c.startHealth);
        f.fight->block = c.block;
        f.fight->spell = c.spell;
        Weapon& striker = MakeStriker(Layers::EnemyWeapon, 4.0f);
        const int before = Splashes();
        // Remembers the trace's length, so that only sounds made by this blow are compared.
        const size_t traced = trace.size();
        Strike(striker, *f.zone);
        EXPECT_EQ(SoundsFrom(traced), c.sounds);
        EXPECT_EQ(f.health->HealthAmmount(), c.health);
        EXPECT_EQ(f.blockEffect->isPlaying(), c.blockEffect);
        EXPECT_EQ(Splashes() - before, c.splashes);
        EXPECT_EQ(f.fight->impacts, c.impacts);
        EXPECT_EQ(f.fight->deaths, c.deaths);
        EXPECT_FALSE(striker._collisionWeapon->enabled()) << "disarmed all the same";
    }
}

// A swing is spent on the first zone it meets: the volume covers several zones, yet the soldier
// loses 7 and not a multiple of it, and the collider goes off.
TEST_F(DamageChain, OneArmedSwingHurtsOneHitBoxWhenItComes) {
    LaunchArena([this](Platform::Scene& scene) {
        AddHero(scene, {0, 0, -30});
        AddSoldier(scene, Side::Enemy, 5, {0, 0, 0});
    });
    Step();
    const float full = Health(enemies[0]).HealthAmmount();
    // Big enough to cover every zone of the soldier at once.
    Weapon& striker = MakeStriker(Layers::AlliesWeapon, 7.0f, glm::vec3(3.0f));
    StrikeAt(striker, {0, 1, 0});
    EXPECT_EQ(Health(enemies[0]).HealthAmmount(), full - 7.0f);
    EXPECT_FALSE(striker._collisionWeapon->enabled());

    // Armed where nothing is, it waits; seconds later the first zone it reaches takes the blow.
    StrikeAt(striker, {10, 1, 10});
    RunFor(2.0);
    EXPECT_TRUE(striker._collisionWeapon->enabled());
    EXPECT_EQ(Health(enemies[0]).HealthAmmount(), full - 7.0f);
    // Moves the armed blade directly. StrikeAt would disarm and arm it again, and the test would
    // no longer show that the old swing was still waiting.
    striker.gameObject().parent()->transform.SetPosition({0, 1, 0});
    StepPhysics();
    EXPECT_EQ(Health(enemies[0]).HealthAmmount(), full - 14.0f);
    EXPECT_FALSE(striker._collisionWeapon->enabled());

    // A zone without a splash template is hurt all the same.
    Zone(enemies[0], "HitHips").effectBlood = nullptr;
    const int before = Splashes();
    // A new striker gives the third blow of 7, which makes 21 in all.
    Strike(MakeStriker(Layers::AlliesWeapon, 7.0f), Zone(enemies[0], "HitHips"));
    EXPECT_EQ(Health(enemies[0]).HealthAmmount(), full - 21.0f);
    EXPECT_EQ(Splashes(), before);
}

TEST_F(DamageChain, HeroWeaponsVibrateUnlessSwitchedOff) {
    for (bool off : {false, true}) {
        SCOPED_TRACE(off ? "vibration off" : "vibration on");
        // The trace runs on across launches unless cleared, and the first pass would be counted
        // again in the second.
        trace.clear();
        // Saved before the launch, so the setting is already in the store when the scene's
        // SettingsController comes up.
        store.SaveBool("isOffVibration", off);
        LaunchArena([this](Platform::Scene& scene) {
            scene.CreateObject("Settings").AddComponent<Cor::Settings::SettingsController>();
            AddHero(scene, {0, 0, -30});
            AddSoldier(scene, Side::Enemy, 5, {0, 0, 0});
        });
        Step();
        // The last argument marks the weapon as the player's; the second striker below leaves it
        // out and differs in nothing else.
        Weapon& sword = MakeStriker(Layers::AlliesWeapon, 1.0f, glm::vec3(0.3f), true);
        Strike(sword, Zone(enemies[0], "HitHips"));
        EXPECT_EQ(CountLines("vibrate 27"), off ? 0 : 1);
        Weapon& soldiers = MakeStriker(Layers::AlliesWeapon, 1.0f);
        Strike(soldiers, Zone(enemies[0], "HitHips"));
        // Counted over both blows: with vibration on, the total stays at the sword's 1 after the
        // soldier's weapon has hit too.
        EXPECT_EQ(CountLines("vibrate"), off ? 0 : 1) << "only the hero's weapons";
    }
}

// The dummy starts with 5: the blows take it to 1, then to -3, and the third changes nothing. It
// flinches twice and its object stays in the scene, though its health is below zero.
TEST_F(DamageChain, TheDummyFlinchesAtEveryBlowAndStaysUp) {
    LaunchArena([](Platform::Scene&) {});
    Step();
    Platform::Animator* animator = nullptr;
    Platform::ParticleSystem* effect = nullptr;
    HeathUnit* heath = nullptr;
    HitBox* hitBox = nullptr;
    // The callback fills the pointers declared above while the dummy is built; they are used only
    // after Instantiate has returned.
    GameObject& root = scene().Instantiate(
        [&](GameObject& root) {
            root.name = "Dummy";
            root.AddComponent<Platform::Rigidbody>().isKinematic = true;
            animator = &root.AddComponent<Platform::Animator>();
            effect = &root.AddComponent<Platform::ParticleSystem>();
            auto& dummy = root.AddComponent<Cor::TrainingDummy>();
            dummy.animDummy = *animator;
            dummy.effectDamage = *effect;
            heath = &root.AddComponent<HeathUnit>();
            heath->healthAmmount = 5.0f;
            GameObject& zone = root.scene().CreateObject("Body", &root);
            zone.tag = "HitTrigger";
            zone.layer = Layers::EnemyHitBox;
            zone.AddComponent<Platform::BoxCollider>().isTrigger = true;
            hitBox = &zone.AddComponent<HitBox>();
            // No splash template and no fighter reactions are set on this zone, so the blow has to
            // work with the hit points alone.
            hitBox->_heathUnit = *heath;
        },
        {0, 0, 0}, glm::quat(1, 0, 0, 0));
    Step();
    Weapon& striker = MakeStriker(Layers::AlliesWeapon, 4.0f);
    for (float expected : {1.0f, -3.0f, -3.0f}) {
        Strike(striker, *hitBox);
        EXPECT_EQ(heath->HealthAmmount(), expected);
    }
    EXPECT_EQ(animator->TriggerCount("Punch"), 2) << "the blow that empties it too, none after";
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_FALSE(root.IsDestroyed());
}

} // namespace
} // namespace BattleTest
