/*
 * Checks how the saved hero index turns into one hero in the battle scene, and that the main scene
 * keeps the selection without creating a hero. The tests write to the save store before launching,
 * because the choice of hero and its stats are taken from there when the scene starts.
 * PlayerController, reached through its Instance, marks the spawn point and holds the selected
 * index.
 */
#include "HeroFixture.h"

#include "battle/HeathUnit.h"
#include "content/templates/Heroes.h"
#include "hero/PlayerController.h"
#include "heroes/HeroStats.h"

namespace GameTest {
namespace {

using Quillnest::Cor::Player::HeroStats;
using Quillnest::Cor::Player::PlayerController;
using SpawnTest = HeroFixture;

// Counts heroes by their PlayerFight components.
int Heroes(Platform::Scene& scene) {
    std::vector<Quillnest::Cor::Player::PlayerFight*> fights;
    scene.FindObjectsOfType(fights);
    return static_cast<int>(fights.size());
}

TEST_F(SpawnTest, TheBattleCreatesTheSelectedHeroAtTheSpawnPointWithItsSavedStats) {
    struct Case {
        const char* name;
        int saved; // -1: nothing saved
        size_t created;
        bool warns;
    };
    // Indices 0 to 3 are valid. Both 4, the first one past the end, and -7 fall back to hero 0
    // with one warning.
    const Case cases[] = {{"fresh install", -1, 0, false},
                          {"hero 2 bought", 2, 2, false},
                          {"the last hero", 3, 3, false},
                          {"past the last", 4, 0, true},
                          {"negative", -7, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear(); // the fresh install comes first, before anything is saved
        // The store lives on through the whole table, so a case with -1 sees no key only while no
        // earlier case has saved one.
        if (c.saved != -1) store.SaveInt("indexHero", c.saved);
        const auto& hero = assets.heroes.heroes[c.created];
        store.SaveFloat("_heroPower" + hero.idHero, 14.0f); // an upgrade step of every hero
        Launch(3);
        // Complete before any start step: nothing has run a frame yet.
        ASSERT_EQ(Heroes(scene()), 1);
        EXPECT_EQ(Hero().GetComponent<HeroStats>()->idHero, hero.idHero);
        const Platform::GameObject& spawn = PlayerController::Instance.Get()->gameObject();
        EXPECT_EQ(HeroAt(), spawn.transform.position());
        EXPECT_EQ(Hero().transform.rotation(), spawn.transform.rotation());
        // The hero takes the spawn point's position and rotation but is not its child, so it can
        // move freely of it.
        EXPECT_EQ(Hero().parent(), nullptr);
        EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_NE(warnings[0].find("indexHero"), std::string::npos) << warnings[0];
        }
        // The -100 stands for a missing key and matches no saved value in the table. A bad index
        // such as 4 must still read 4 afterwards: the fallback is not written back.
        EXPECT_EQ(store.Find("indexHero").value_or(Platform::SaveValue::Int(-100)).intValue,
                  c.saved == -1 ? -100 : c.saved)
            << "the save is left alone";

        // Health and weapon power are read after one step, when the start methods have run.
        Step();
        EXPECT_EQ(Health(), hero.health);
        std::vector<Quillnest::Cor::Weapons::Weapon*> weapons;
        Hero().GetComponentsInChildren(weapons);
        ASSERT_FALSE(weapons.empty());
        EXPECT_EQ(Hero()
                      .FindChild(Content::HeroParts::WeaponRight)
                      ->GetComponent<Quillnest::Cor::Weapons::Weapon>()
                      ->powerWeapon,
                  14.0f)
            << "the main weapon follows the saved power";
        for (auto* w : weapons)
            EXPECT_TRUE(w->isPlayerWeapon);
    }
}

TEST_F(SpawnTest, TheMainSceneKeepsTheSelectionAndCreatesNoHero) {
    // Index 2 differs from the fallback 0, so the check below proves that the save was read.
    store.SaveInt("indexHero", 2);
    Launch(2);
    RunFor(0.5);
    ASSERT_TRUE(PlayerController::Instance.Get());
    EXPECT_TRUE(PlayerController::Instance.Get()->isMain);
    EXPECT_EQ(PlayerController::Instance.Get()->IndexHero(), 2);
    EXPECT_EQ(Heroes(scene()), 0);
}

TEST_F(SpawnTest, SelectingAHeroSavesItAtOnceEvenWhenAlreadySelected) {
    Launch(3);
    // Drops what the launch itself recorded, so the comparison below sees just the two selections.
    saves.clear();
    PlayerController& controller = *PlayerController::Instance.Get();
    // Hero 0 is already selected by default here, yet the call must still write.
    controller.SetIndeHero(0);
    controller.SetIndeHero(2);
    EXPECT_EQ(saves, (std::vector<std::string>{"indexHero int 0", "indexHero int 2"}));
    EXPECT_EQ(controller.IndexHero(), 2);
    EXPECT_EQ(Heroes(scene()), 1) << "a new selection creates nothing in this scene";
}

} // namespace
} // namespace GameTest
