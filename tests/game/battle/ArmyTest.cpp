// The battle scene's armies and scenery from the save: the enemy army level (and its wrap),
// the formations, the allied roster, and the location counter.

#include "BattleFixture.h"
#include "battle/EnemyArmy.h"
#include "content/GridGeometry.h"
#include "flow/LocationSpawner.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <optional>

namespace BattleTest {
namespace {

// Seeds the save, starts the battle scene on it, and reads the outcome back from the scene, the
// trace and the recorded saves.
class Army : public BattleFixture {
protected:
    // The values go into the store before the launch because the scene picks them up as it starts.
    // An empty optional writes nothing, so a value left by an earlier launch in the same test
    // still counts. The lists are cleared so that later counts cover this launch alone.
    void LaunchBattle(std::optional<int> armyLevel, std::optional<int> location = std::nullopt) {
        if (armyLevel) store.SaveInt("numberArmyLevel", *armyLevel);
        if (location) store.SaveInt("indexLocation", *location);
        trace.clear();
        saves.clear();
        warnings.clear();
        Launch(3);
        Step();
    }
    // Keeps the order in which the scene returns its units; the tests below pair soldier i with
    // its point or slot by that order.
    std::vector<Unit*> Fighters(Cor::Units::UnitBattleType side) {
        std::vector<Unit*> all, out;
        scene().FindObjectsOfType(all);
        std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                     [side](Unit* u) { return u->Type() == side; });
        return out;
    }
    // An entry reads like "numberArmyLevel int 15"; the space after the key keeps out longer keys
    // that begin the same way.
    int Saved(const std::string& key) {
        int n = 0;
        for (const auto& s : saves)
            if (s.rfind(key + " ", 0) == 0) ++n;
        return n;
    }
};

TEST_F(Army, TheLevelAdvancesOnAWinAndGoesRoundFrom15) {
    ASSERT_EQ(assets.army.levels.size(), 20u);
    // The row with nothing saved has to come first: the store lives through the whole loop, and
    // every later row leaves a value in it. Numbers outside 0 to 19 play army 0 with one warning,
    // so a win then saves 1.
    const struct {
        std::optional<int> saved;
        int played;
        int warnings;
        int afterWin;
    } cases[] = {
        {std::nullopt, 0, 0, 1}, {14, 14, 0, 15},
        {18, 18, 0, 19},         {19, 19, 0, 15}, // the last goes back to 15
        {-3, 0, 1, 1},           {20, 0, 1, 1},
        {1000, 0, 1, 1}, // a level the game never saves: the scene's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("saved " + (c.saved ? std::to_string(*c.saved) : std::string("nothing")));
        LaunchBattle(c.saved);
        auto* army = FindComponent<Cor::EnemyArmy>();
        EXPECT_EQ(army->NumberBattleArmy(), c.played);
        EXPECT_EQ(static_cast<int>(warnings.size()), c.warnings);
        // Army 14, for one, has 2 + 14 / 2 = 9 soldiers.
        EXPECT_EQ(Fighters(Cor::Units::UnitBattleType::Enemy).size(),
                  assets.army.levels[static_cast<size_t>(c.played)].soldiers.size());
        EXPECT_EQ(Text("ArmyLevelText"), std::to_string(c.played + 1) + " lvl");
        RunUntilBattleStart();
        // Players and analytics see the army number counted from 1, while the save counts from 0:
        // saved 14 is reported as 15.
        EXPECT_EQ(CountLines("analytics start " + std::to_string(c.played + 1)), 1);
        Controller().BattleWin();
        EXPECT_EQ(CountLines("analytics finish " + std::to_string(c.played + 1)), 1);
        EXPECT_EQ(CountLines("save numberArmyLevel int " + std::to_string(c.afterWin)), 1);
        EXPECT_EQ(Text("ArmyLevelText"), std::to_string(c.played + 1) + " lvl") << "not refreshed";
        store.SaveInt("numberArmyLevel", 0);
    }
    // A lost battle keeps the level.
    LaunchBattle(7);
    RunUntilBattleStart();
    Fell(Handle<GameObject>(&Controller().playerUnit->gameObject()));
    EXPECT_EQ(CountLines("event OnBattleLose"), 1);
    // Zero saves of the key, not merely an unchanged value: a defeat must not write the level at
    // all.
    EXPECT_EQ(Saved("numberArmyLevel"), 0);
}

TEST_F(Army, EnemySoldierIStandsOnPointIOfItsFormation) {
    const char* pointNames[] = {"LinePoint", "CirclePoint", "TrianglePoint"};
    // Levels 0, 1 and 2 cover the three formations; 19 is the largest army, 11 soldiers on
    // formation 19 % 3 = 1, which needs CirclePoint0 to CirclePoint10.
    for (int level : {0, 1, 2, 19}) {
        const Content::ArmyLevel& wanted = assets.army.levels[static_cast<size_t>(level)];
        SCOPED_TRACE("army level " + std::to_string(level));
        LaunchBattle(level);
        const std::vector<Unit*> soldiers = Fighters(Cor::Units::UnitBattleType::Enemy);
        ASSERT_EQ(soldiers.size(), wanted.soldiers.size());
        for (size_t i = 0; i < soldiers.size(); ++i) {
            const GameObject& point = *Find(pointNames[wanted.formation] + std::to_string(i));
            const Platform::Transform& t = soldiers[i]->transform();
            EXPECT_EQ(soldiers[i]->gameObject().name, "Enemy" + std::to_string(wanted.soldiers[i]));
            EXPECT_LT(glm::distance(t.position(), point.transform.position()), 0.05f) << i;
            // A quaternion and its negative are the same rotation, hence the absolute value; 0.999
            // allows about 5 degrees between the two.
            EXPECT_GT(std::abs(glm::dot(t.rotation(), point.transform.rotation())), 0.999f) << i;
        }
    }
}

TEST_F(Army, TheSavedRosterStandsInTheGridsShape) {
    // Listed out of slot order on purpose, so that placing by slot can be told from placing by
    // time of saving. With five columns, slot 7 is row 1, column 2. The slots not saved here must
    // yield no soldier.
    const struct { int slot, level; } roster[] = {{0, 1}, {7, 9}, {14, 2}, {3, 5}};
    for (const auto& r : roster)
        store.SaveUnitType("i.unitType" + std::to_string(r.slot), r.level);
    LaunchBattle(0);
    const std::vector<Unit*> soldiers = Fighters(Cor::Units::UnitBattleType::Allies);
    ASSERT_EQ(soldiers.size(), std::size(roster));
    // Placed in slot order, each of its own level, facing the enemy.
    const int order[] = {0, 3, 1, 2};
    // The order array turns placing order into roster rows: slots 0, 3, 7, 14 are rows 0, 3, 1, 2,
    // so the levels come out as 1, 5, 9, 2.
    for (size_t i = 0; i < soldiers.size(); ++i) {
        const auto& r = roster[order[i]];
        const Platform::Transform& t = soldiers[i]->transform();
        EXPECT_EQ(soldiers[i]->gameObject().name, "Soldier" + std::to_string(r.level));
        EXPECT_LT(glm::distance(t.position(), Find("Slot" + std::to_string(r.slot))->transform.position()),
                  0.05f);
        EXPECT_GT(std::abs(t.rotation().w), 0.999f) << "no rotation";
    }
}

TEST_F(Army, TheLocationCounterCyclesOnWins) {
    // As above, the row with nothing saved must stay first. The counter runs from 0 to 9, with the
    // scenery changing at 5, and a win at 9 goes back to 0, unlike the army level, which goes back
    // to 15.
    const struct {
        std::optional<int> saved;
        const char* built;
        int warnings;
        int afterWin;
    } cases[] = {{std::nullopt, "LocationMeadow", 0, 1},
                 {4, "LocationMeadow", 0, 5},
                 {5, "LocationCanyon", 0, 6},
                 {9, "LocationCanyon", 0, 0},
                 {-3, "LocationMeadow", 1, 1}, // a counter the game never saves: the scene's
                 {12, "LocationMeadow", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("saved " + (c.saved ? std::to_string(*c.saved) : std::string("nothing")));
        LaunchBattle(0, c.saved);
        EXPECT_TRUE(Find(c.built));
        // Find also sees inactive objects, so the other scenery must not exist even hidden.
        EXPECT_FALSE(Find(std::string(c.built) == "LocationMeadow" ? "LocationCanyon" : "LocationMeadow"));
        EXPECT_EQ(static_cast<int>(warnings.size()), c.warnings);
        // The win is declared without waiting for the battle to start; the counter has to advance
        // all the same.
        Controller().BattleWin();
        EXPECT_EQ(CountLines("save indexLocation int " + std::to_string(c.afterWin)), 1);
        EXPECT_TRUE(Find(c.built)) << "the scenery in view stays";
        store.SaveInt("indexLocation", 0);
    }
}

TEST_F(Army, AWinSavesTheNextArmyAndTheNextLocationInOneCommit) {
    LaunchBattle(3, 4);
    int commits = 0;
    // Set after the launch, so commits made while seeding and loading are not counted, but any
    // made on the way to the battle's start would be. Counting just the Before point counts a
    // commit once.
    store.commitProbe = [&commits](Platform::SaveCommitPoint point) {
        if (point == Platform::SaveCommitPoint::Before) ++commits;
    };
    RunUntilBattleStart();
    Controller().BattleWin();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(store.Find("numberArmyLevel")->intValue, 4);
    EXPECT_EQ(store.Find("indexLocation")->intValue, 5);
    // The probe holds a reference to a local, and the store outlives this body.
    store.commitProbe = nullptr;
}

TEST_F(Army, ASpawnerOutsideBattleNeverMovesTheCounter) {
    store.SaveInt("indexLocation", 3);
    LaunchArena([this](Platform::Scene& scene) {
        AddHero(scene, {0, 0, -10});
        auto& spawner = scene.CreateObject("Scenery").AddComponent<Cor::LocationSpawner>();
        spawner.isBattle = false;
    });
    Step();
    Controller().BattleWin();
    // The key without a value matches a save of any number, even of the same 3.
    EXPECT_EQ(CountLines("save indexLocation"), 0);
}

} // namespace
} // namespace BattleTest
