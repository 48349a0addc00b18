/*
 * Checks how hero stats are loaded, upgraded, saved and shown, on a small scene built in code.
 * Launch starts an engine on the test's store, so values written before it, or left by an earlier
 * launch, are loaded like those of a returning player. Upgrades go through PlayerHeroes, which
 * picks the first hero of the given type in its list and changes that hero's HeroStats. Results
 * are read from the stats, the bar, the level text and the effect, and from the save and log lines
 * caught in the engine's trace.
 */
#include "heroes/PlayerHeroes.h"
#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"

#include <functional>
#include <gtest/gtest.h>

namespace GameTest {
namespace {

using Quillnest::Cor::Helpers::HeroType;
using Quillnest::Cor::Player::HeroStats;
using Quillnest::Cor::Player::PlayerHeroes;

// The store's front with three hero figures: a Knight, a Ninja, and a second Knight behind
// the first in the list.
class HeroStatsTest : public ::testing::Test {
protected:
    // May be called again within a test to play a later visit. Each call builds a new engine and
    // scene on the same store and points knight, ninja, otherKnight and front at the new objects;
    // pointers copied from an earlier launch must not be used.
    void Launch() {
        engine = std::make_unique<Platform::Engine>(store, 7);
        engine->traceSink = [this](const std::string& line) {
            // Keeps only the text after the prefix: "save _heroLvlK float 2" is stored as
            // "_heroLvlK float 2".
            if (line.rfind("save ", 0) == 0) saves.push_back(line.substr(5));
            if (line.rfind("log ", 0) == 0) logs.push_back(line.substr(4));
        };
        engine->RegisterScene(2, [this](Platform::Scene& s) {
            // Fills in the values a scene would carry. They hold as long as the store has no key
            // for that id.
            auto figure = [&s](const char* id, HeroType type, float level, float health) -> HeroStats& {
                auto& stats = s.CreateObject(std::string("Figure") + id).AddComponent<HeroStats>();
                stats.idHero = id;
                stats._heroType = type;
                stats._heroLvl = level;
                stats._heroSpellAmmount = 12;
                stats._heroHealthAmmount = health;
                stats._heroPower = 9;
                return stats;
            };
            knight = &figure("K", HeroType::Kinght, 1, 180);
            ninja = &figure("N", HeroType::Ninja, 3, 120);
            // Shares its type with the first knight but has its own id, so its save keys differ
            // and only the list order decides which of the two an upgrade reaches.
            otherKnight = &figure("K2", HeroType::Kinght, 7, 300);
            Platform::GameObject& ui = s.CreateObject("Store");
            front = &ui.AddComponent<PlayerHeroes>();
            // The order matters: upgrades by type take the first match, so knight must stand
            // before otherKnight.
            front->heroStats = {knight, ninja, otherKnight};
            front->effect = ui.AddComponent<Platform::ParticleSystem>();
            front->progress = s.CreateObject("Progress", &ui).AddComponent<Platform::UiSlider>();
            front->textLvl = s.CreateObject("LevelText", &ui).AddComponent<Platform::UiText>();
        });
        engine->LoadSceneNow(2);
        // One frame lets the start methods run, so that saved values are in place when Launch
        // returns.
        engine->Frame(1.0f / 60.0f);
    }
    int EffectPlays() const { return front->effect->isPlaying() ? 1 : 0; }
    Platform::UiSlider& Bar() const { return *front->progress; }

    // Declared before the engine, which is built on it, so it is destroyed after it.
    Platform::MemorySaveStore store;
    std::unique_ptr<Platform::Engine> engine;
    std::vector<std::string> saves, logs;
    // These point into the loaded scene, which owns the objects.
    HeroStats* knight = nullptr;
    HeroStats* ninja = nullptr;
    HeroStats* otherKnight = nullptr;
    PlayerHeroes* front = nullptr;
};

TEST_F(HeroStatsTest, FreshInstallKeepsTheSceneValuesAndSavedValuesReplaceThem) {
    Launch();
    EXPECT_EQ(knight->HeroLevel(), 1.0f);
    EXPECT_EQ(knight->HeroHealth(), 180.0f);
    // Loading with an empty store writes nothing back.
    EXPECT_TRUE(saves.empty());

    // Each key is a field's name followed by the hero's id, here N for the ninja.
    store.SaveFloat("_heroLvlN", 5);
    store.SaveFloat("_heroSpellAmmountN", 8.5f);
    store.SaveFloat("_heroHealthAmmountN", 400);
    store.SaveFloat("_heroPowerN", 21);
    store.SaveInt("_heroLvlProgressN", 3);
    Launch();
    EXPECT_EQ(ninja->HeroLevel(), 5.0f);
    EXPECT_EQ(ninja->HeroSpell(), 8.5f);
    EXPECT_EQ(ninja->HeroHealth(), 400.0f);
    EXPECT_EQ(ninja->HeroPower(), 21.0f);
    EXPECT_EQ(ninja->HeroProgress(), 3);
    EXPECT_EQ(knight->HeroHealth(), 180.0f) << "another hero's keys";
}

TEST_F(HeroStatsTest, EveryFifthUpgradeRaisesTheLevelWhateverTheStat) {
    Launch();
    struct Step {
        int progress;
        float level;
    };
    // Progress counts 1 to 4, and the fifth step sets it back to 0 and adds a level. Upgrade 5
    // therefore gives progress 0 at level 2, upgrade 10 progress 0 at level 3, and upgrade 11
    // progress 1.
    const Step expected[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {0, 2}, {1, 2},
                             {2, 2}, {3, 2}, {4, 2}, {0, 3}, {1, 3}};
    int upgrade = 0;
    for (const Step& e : expected) {
        SCOPED_TRACE(testing::Message() << "upgrade " << ++upgrade);
        // Upgrade buttons replace a stat and then add one step of progress.
        if (upgrade % 2) front->HealthUp(HeroType::Kinght, 180.0f + 10.0f * upgrade);
        // Only this call moves the progress. Odd rounds have also changed the health just before,
        // and the even ones show that the count does not depend on it.
        front->LvlUp(HeroType::Kinght);
        EXPECT_EQ(knight->HeroProgress(), e.progress);
        EXPECT_EQ(knight->HeroLevel(), e.level);
        EXPECT_EQ(Bar().value(), static_cast<float>(e.progress));
        EXPECT_EQ(front->textLvl->text, Platform::FormatFloat(e.level));
    }
    EXPECT_EQ(Bar().minValue, 0.0f);
    // The bar's end is 5 although the value shown never passes 4, since the fifth step wraps to 0.
    EXPECT_EQ(Bar().maxValue, 5.0f);
    // Upgrade 11 is odd, so it set the health to 180 + 10 * 11 = 290. Spell and power still have
    // the scene's values.
    EXPECT_EQ(logs.back(), "HeroStats K level 3 progress 1 spell 12 health 290 power 9");
}

TEST_F(HeroStatsTest, ALevelUpSavesAllFiveKeysOfThatHero) {
    // One step short of a level, so a single LvlUp reaches the wrap to 0.
    store.SaveInt("_heroLvlProgressK", 4);
    Launch();
    front->LvlUp(HeroType::Kinght);
    EXPECT_EQ(knight->HeroProgress(), 0);
    EXPECT_EQ(knight->HeroLevel(), 2.0f);
    // The list is compared in order. All five keys are written, including spell, health and power,
    // which the level step did not change.
    EXPECT_EQ(saves, (std::vector<std::string>{"_heroLvlK float 2", "_heroSpellAmmountK float 12",
                                               "_heroHealthAmmountK float 180", "_heroPowerK float 9",
                                               "_heroLvlProgressK int 0"}));
}

TEST_F(HeroStatsTest, StatUpgradesReplaceTheValueAndPlayTheEffect) {
    Launch();
    // Pairs each upgrade call with the getter of the stat it should change, so the three stats
    // share one set of checks.
    struct Case {
        const char* name;
        std::function<void(PlayerHeroes&, HeroType, float)> up;
        std::function<float(const HeroStats&)> read;
    };
    const Case cases[] = {
        {"spell", [](PlayerHeroes& p, HeroType t, float v) { p.SpellUp(t, v); },
         [](const HeroStats& s) { return s.HeroSpell(); }},
        {"health", [](PlayerHeroes& p, HeroType t, float v) { p.HealthUp(t, v); },
         [](const HeroStats& s) { return s.HeroHealth(); }},
        {"power", [](PlayerHeroes& p, HeroType t, float v) { p.PowerUp(t, v); },
         [](const HeroStats& s) { return s.HeroPower(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The effect may still be playing from the case before; stopping it makes the check below
        // speak for this case alone.
        front->effect->Stop(true);
        saves.clear();
        c.up(*front, HeroType::Kinght, 250.0f);
        EXPECT_EQ(c.read(*knight), 250.0f) << "replaced, not added";
        EXPECT_EQ(knight->HeroProgress(), 0) << "progress is the level-up's own step";
        // One changed stat still saves the hero's five keys.
        EXPECT_EQ(saves.size(), 5u);
        EXPECT_EQ(EffectPlays(), 1);
        EXPECT_NE(c.read(*otherKnight), 250.0f) << "only the first of a type";
    }
}

TEST_F(HeroStatsTest, AHeroNotInTheListChangesNothingButTheEffectStillPlays) {
    Launch();
    // Gives the bar and the text values that an update would visibly change. The value of 1 stays
    // valid when the range grows to 5.
    Bar().maxValue = 1.0f;
    Bar().SetValue(1.0f);
    front->textLvl->text = "shown";
    // No figure in the list has either of the two types used here.
    front->HealthUp(HeroType::Cosak, 999.0f);
    front->LvlUp(HeroType::DragonKinght);
    EXPECT_TRUE(saves.empty());
    EXPECT_EQ(EffectPlays(), 1);
    // Only the bar's range is set.
    EXPECT_EQ(Bar().maxValue, 5.0f);
    EXPECT_EQ(Bar().value(), 1.0f);
    EXPECT_EQ(front->textLvl->text, "shown");
    EXPECT_TRUE(logs.empty());

    // HealthUp above left the effect playing, so it must be stopped before the next check means
    // anything.
    front->effect->Stop(true);
    front->LvlUp(HeroType::Ninja);
    EXPECT_EQ(EffectPlays(), 0) << "a level step plays no effect";
    // The ninja starts at level 3, and this first step only brings its progress to 1.
    EXPECT_EQ(front->textLvl->text, "3");
}

} // namespace
} // namespace GameTest
