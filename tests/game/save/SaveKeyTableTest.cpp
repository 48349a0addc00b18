// The table of save keys: every value the game saves in play is one the table allows, and a
// value that the game never writes loads as its owner's default, warned once per launch.

#include "GameFixture.h"

#include "battle/EnemyArmy.h"
#include "economy/Wallet.h"
#include "flow/LoadGame.h"
#include "flow/LocationSpawner.h"
#include "grid/UnitsButton.h"
#include "hero/PlayerController.h"
#include "heroes/HeroStats.h"
#include "heroes/UpgradeButton.h"
#include "settings/SettingsController.h"
#include "shared/SceneNames.h"

#include <functional>
#include <limits>
#include <sstream>

namespace GameTest {
namespace {

namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;
using Platform::SaveValue;

// NaN compares false with everything, so a range check that only refuses what is below or above
// its limits would let it through. That is why it has cases of its own beside the finite values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The readers below are called after each scene load and look their component up afresh, since a
// pointer kept from the scene before would no longer belong to the loaded one.
class SaveKeyTable : public GameFixture {
protected:
    // The pointer to member names the string field to match, so one search serves any component
    // type with such an id. It gives the first match, or null when the scene has none.
    template <class T> T* Named(const std::string& id, std::string T::*field) {
        std::vector<T*> all;
        scene().FindObjectsOfType(all);
        for (T* c : all)
            if (c->*field == id) return c;
        return nullptr;
    }
    Cor::Player::HeroStats* Stats() { return Named(std::string("H0"), &Cor::Player::HeroStats::idHero); }
    // The quotes make the whole key match: 'i.unitType1' is not counted in a warning about
    // 'i.unitType10'. A warning that names the key twice still counts once.
    int WarningsNaming(const std::string& key) const {
        int n = 0;
        for (const auto& w : warnings)
            n += w.find("'" + key + "'") != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(SaveKeyTable, AValueTheGameNeverWritesLoadsAsTheOwnersDefaultWarnedOncePerLaunch) {
    using Cor::Player::HeroStats;
    // The case table is built before anything is launched, so each reading is a function to call
    // later, not a value. All return double, so that one expected column serves keys of different
    // types.
    const std::function<double()> money = [] { return Cor::Money::Wallet::Instance.Get()->Money(); };
    const std::function<double()> crystals = [] { return Cor::Money::Wallet::Instance.Get()->Crystall(); };
    const std::function<double()> heroLevel = [this] { return Stats()->HeroLevel(); };
    const std::function<double()> spell = [this] { return Stats()->HeroSpell(); };
    const std::function<double()> health = [this] { return Stats()->HeroHealth(); };
    const std::function<double()> power = [this] { return Stats()->HeroPower(); };
    const std::function<double()> progress = [this] { return Stats()->HeroProgress(); };
    const std::function<double()> sensitivity = [] {
        return Cor::Settings::SettingsController::Instance.Get()->GetSensetivety();
    };
    // The upgrade buttons load when the store first shows them.
    const std::function<double()> step = [this] {
        // The store is opened on every call, because a reload of the scene between two readings
        // means the buttons have to be shown again.
        Click(Names::StoreOpenButton);
        RunFor(1.5);
        return Find(Names::SpellUpgrade(0))->GetComponent<Cor::UpgradeButton>()->indexLvl;
    };
    // Expected defaults come from the assets, but the refused values are written out and rest on
    // the assets' limits. If the spell had four steps, 4 would no longer be a bad index.
    const Content::HeroAsset& hero = assets.heroes.heroes[0];
    const double startMoney = assets.economy.startMoney, startCrystals = assets.economy.startCrystals;
    const double startLevel = hero.level;
    // One bad value for one key. Some are bad by range, as -5 for the money, and some by type, as
    // i.unitType0 stored as an Int where the game writes a UnitType.
    const struct Case {
        std::string key;
        SaveValue value;
        // Build index of the scene to launch: 2 is the camp and 3 the battle.
        int scene;
        std::function<double()> loaded;
        double expected;
    } cases[] = {
        {"isFirtLoad", SaveValue::Int(1), 0, [this] { return FindComponent<Cor::LoadGame>()->isFirtLoad; },
         0},
        {"ammountMoney", SaveValue::Int(-5), 2, money, startMoney},
        {"ammountMoney", SaveValue::Int(kIntMin), 2, money, startMoney},
        {"ammountCrystall", SaveValue::Int(-1), 2, crystals, startCrystals},
        {"ammountCrystall", SaveValue::Int(kIntMin), 2, crystals, startCrystals},
        {"indexPrice", SaveValue::Int(-1), 2,
         [this] { return FindComponent<Cor::UnitsButton>()->indexPrice; }, 0},
        {"i.unitType0", SaveValue::Int(3), 2, [this] { return Level(0); }, 0},
        {"numberArmyLevel", SaveValue::Int(-1), 3,
         [this] { return FindComponent<Cor::EnemyArmy>()->NumberBattleArmy(); }, 0},
        {"numberArmyLevel", SaveValue::Int(20), 3,
         [this] { return FindComponent<Cor::EnemyArmy>()->NumberBattleArmy(); }, 0},
        {"indexLocation", SaveValue::Int(10), 3,
         [this] { return FindComponent<Cor::LocationSpawner>()->indexLocation; }, 0},
        {"indexHero", SaveValue::Int(-1), 3,
         [] { return Cor::Player::PlayerController::Instance.Get()->indexHero; }, 0},
        {"indexHero", SaveValue::Int(4), 2,
         [] { return Cor::Player::PlayerController::Instance.Get()->indexHero; }, 0},
        {"indexLvlSpellH0", SaveValue::Int(-1), 2, step, 0},
        {"indexLvlSpellH0", SaveValue::Int(4), 2, step, 0}, // three steps
        {"_heroLvlH0", SaveValue::Float(kNaN), 3, heroLevel, startLevel},
        {"_heroLvlH0", SaveValue::Float(kInf), 2, heroLevel, startLevel},
        {"_heroLvlH0", SaveValue::Float(0), 3, heroLevel, startLevel},
        {"_heroLvlH0", SaveValue::Float(1.5f), 3, heroLevel, startLevel},
        {"_heroLvlH0", SaveValue::Float(3), 3, heroLevel, startLevel}, // nine upgrades make one level
        {"_heroSpellAmmountH0", SaveValue::Float(kNaN), 3, spell, hero.spell},
        {"_heroSpellAmmountH0", SaveValue::Float(0), 3, spell, hero.spell},
        {"_heroSpellAmmountH0", SaveValue::Float(-2), 2, spell, hero.spell},
        {"_heroSpellAmmountH0", SaveValue::Float(8), 3, spell, hero.spell}, // below the last step
        {"_heroHealthAmmountH0", SaveValue::Float(kInf), 3, health, hero.health},
        {"_heroHealthAmmountH0", SaveValue::Float(-kInf), 3, health, hero.health},
        {"_heroHealthAmmountH0", SaveValue::Float(0), 2, health, hero.health},
        {"_heroHealthAmmountH0", SaveValue::Float(-1), 3, health, hero.health},
        {"_heroPowerH0", SaveValue::Float(0), 3, power, hero.power},
        {"_heroPowerH0", SaveValue::Float(-10), 3, power, hero.power},
        {"_heroPowerH0", SaveValue::Float(kNaN), 2, power, hero.power},
        {"_heroPowerH0", SaveValue::Float(kInf), 3, power, hero.power},
        {"_heroLvlProgressH0", SaveValue::Int(-1), 2, progress, 0},
        {"_heroLvlProgressH0", SaveValue::Int(5), 3, progress, 0},
        {"isOffVibration", SaveValue::Float(1), 2,
         [] { return Cor::Settings::SettingsController::Instance.Get()->ISOffVibration(); }, 0},
        {"sensetivety", SaveValue::Float(-1), 2, sensitivity, assets.settings.sensitivity},
        {"sensetivety", SaveValue::Float(100), 3, sensitivity, assets.settings.sensitivity},
        {"sensetivety", SaveValue::Float(1e30f), 2, sensitivity, assets.settings.sensitivity},
        {"sensetivety", SaveValue::Float(kNaN), 2, sensitivity, assets.settings.sensitivity},
        {"sensetivety", SaveValue::Float(-kInf), 2, sensitivity, assets.settings.sensitivity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = " + Platform::SaveValueText(c.value) + " in scene " +
                     std::to_string(c.scene));
        // Warnings are said once per store, so each case needs a new one. With a shared store, the
        // second bad value of the same key would bring no warning and the count of 1 would fail.
        Platform::MemorySaveStore launch; // one launch of the game
        launch.onWarning = [this](const std::string& w) { warnings.push_back(w); };
        warnings.clear();
        // Stored before the launch, as if an earlier launch had left it there.
        launch.Save(c.key, c.value);
        LaunchOn(launch, c.scene);
        Step(2);
        EXPECT_EQ(c.loaded(), c.expected);
        EXPECT_EQ(WarningsNaming(c.key), 1);
        // The total is checked besides the count for the key, so a bad value that also sets off a
        // warning about another key fails here.
        EXPECT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[0]);
        // The same scene again in the same launch, as every battle is: no second warning.
        engine->LoadSceneNow(c.scene);
        Step(2);
        EXPECT_EQ(c.loaded(), c.expected);
        EXPECT_EQ(WarningsNaming(c.key), 1);
        // The camp and the battle both read the hero's keys: still one warning.
        if (c.scene >= 2) {
            // Goes to the other of the two scenes. Only the warnings are counted there, as a
            // case's reader is meant for the scene the case names.
            engine->LoadSceneNow(c.scene == 2 ? 3 : 2);
            Step(2);
            EXPECT_EQ(WarningsNaming(c.key), 1);
        }
        const std::optional<SaveValue> kept = launch.Find(c.key);
        ASSERT_TRUE(kept);
        // Compared as text because NaN is not equal to itself, so comparing the floats would fail
        // for an entry that was kept untouched.
        EXPECT_EQ(Platform::SaveValueText(*kept), Platform::SaveValueText(c.value)) << "left as it is";
        // The engine runs on `launch`, which is destroyed at the end of this pass, so the engine
        // has to go first.
        engine.reset();
    }
}

// Whatever play saves, the table allows: a table that is too narrow would throw away a
// player's progress at the next launch.
TEST_F(SaveKeyTable, EveryValueThatPlaySavesIsOneTheTableAllows) {
    // Enough of both currencies that no click below is turned down for want of funds.
    store.SaveInt("ammountMoney", 100000);
    store.SaveInt("ammountCrystall", 100000);
    Launch(2);
    Step(2);
    for (int i = 0; i < 6; ++i)
        Click(Names::BuyButton);
    Click(Names::StoreOpenButton);
    RunFor(1.5);
    // Nine upgrades in three rounds. Progress runs from 0 to 4, so the fifth upgrade raises the
    // level from 1 to 2 and the other four leave progress at 4, which the checks at the end
    // expect.
    for (int step = 0; step < 3; ++step)
        for (const std::string& button :
             {Names::SpellUpgrade(0), Names::HealthUpgrade(0), Names::PowerUpgrade(0)})
            Click(button);
    Click(Names::HeroNextButton);
    RunFor(0.2);
    Click(Names::HeroButton(1)); // buys hero 1
    RunFor(0.2);
    Click(Names::HeroButton(1)); // and selects it
    Click(Names::StoreCloseButton);
    RunFor(1.5);
    Click(Names::BattleButton);
    // Long enough for the change of scene and for the grid save, which comes 2.8 s after the
    // click.
    RunFor(4.0);
    // Stops the test here if the battle did not open, since the next steps look up its EnemyArmy.
    ASSERT_EQ(scene().buildIndex(), 3);
    RunFor(4.0);
    // Called directly, so the army moves on without a battle being fought to its end.
    FindComponent<Cor::EnemyArmy>()->NextArmy();

    const Platform::SaveKeyTable table = Content::SaveKeyTableFor(assets);
    // Keeps the loop below from passing on an empty or nearly empty trace.
    ASSERT_GT(saves.size(), 30u);
    for (const std::string& line : saves) { // "key type value"
        // Splits at blanks: "indexPrice int 1" gives the key indexPrice, the type int and the text
        // 1, which is parsed back into a value of that type.
        std::istringstream in(line);
        std::string key, type, text;
        in >> key >> type >> text;
        const auto value = Platform::ParseSaveValue(*Platform::ParseSaveTypeName(type), text);
        ASSERT_TRUE(value) << line;
        // Problem returns an empty string for an allowed value. As this is an EXPECT, one run
        // lists every line the table refuses.
        EXPECT_EQ(table.Problem(key, *value), "") << line;
    }
    // The fallbacks passed here differ from the expected values, so a key that was never saved
    // fails too.
    EXPECT_EQ(store.LoadInt("_heroLvlProgressH0", -1), 4);
    EXPECT_EQ(store.LoadFloat("_heroLvlH0", 0), 2.0f);
    EXPECT_EQ(store.LoadInt("indexHero", -1), 1);
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

} // namespace
} // namespace GameTest
