/*
 * Plays the merge grid with pointer input on the real main scene: levels are saved as slots, the
 * scene is launched, soldiers are pressed, dragged and released, and then cells, soldiers and
 * store are compared. A cell holds both a level and a registered soldier, and the two have to
 * agree. Moves and merges take effect when the held soldier enters a cell, so several tests look
 * at the grid before the release. Two tests build an engine of their own, one to plant impossible
 * saves and one to lay out overlapping cells.
 */
#include "GameFixture.h"

#include "content/Scenery.h"
#include "content/templates/GridSoldiers.h"
#include "flow/MainController.h"
#include "grid/GridController.h"
#include "grid/PlayerUnitsManager.h"
#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"
#include "shared/SceneNames.h"

namespace GameTest {

using Quillnest::Cor::Grid::GridPlatform;
using Quillnest::Cor::Grid::GridUnit;

// The main scene's grid: 5 columns, 3 rows; cell = row * 5 + column, row 0 nearest the camera.
class Grid : public GameFixture {
protected:
    // Takes pairs of cell and level. The slots are written before the launch because the scene
    // reads them while it sets up; the two frames give the soldiers time to appear. Cells not
    // named keep what the store or the scene holds for them.
    void LaunchWith(std::initializer_list<std::pair<int, int>> levels) {
        for (auto [cell, level] : levels)
            store.SaveUnitType("i.unitType" + std::to_string(cell), level);
        Launch(2);
        Step(2);
    }
    // Counts whatever the search returns, without sorting out destroyed soldiers as the random
    // test below does.
    int CountSoldiers() {
        std::vector<GridUnit*> units;
        scene().FindObjectsOfType(units);
        return static_cast<int>(units.size());
    }
    // A cell is highlighted when its renderer uses the selected material itself, so the comparison
    // is by identity and not by looks.
    bool Highlighted(int cell) {
        GridPlatform* c = Cell(cell);
        return c->meshRenderer->sharedMaterial == c->selectedMat;
    }
    // Null when no soldier is registered on the cell.
    GridUnit* UnitOn(int cell) { return Cell(cell)->PlatformUnit(); }
};

TEST_F(Grid, SetupPlacesEachSavedLevelOnItsCell) {
    LaunchWith({{0, 1}, {7, 9}});
    EXPECT_EQ(Level(0), 1);
    // Cell 7 is row 1, column 2, as 1 * 5 + 2 = 7.
    EXPECT_EQ(Level(7), 9);
    EXPECT_EQ(UnitOn(7)->gameObject().name, "GridUnit9");
    EXPECT_EQ(CountSoldiers(), 2);
}

TEST_F(Grid, DraggingOntoAnEqualSoldierMergesAtTheMomentOfEntry) {
    LaunchWith({{0, 1}, {1, 1}});
    Press(CellPoint(0));
    EXPECT_TRUE(Highlighted(1));             // the partner shows while held
    MoveTo(CellPoint(0), CellPoint(1), 0.5); // never released
    // The finger is still down: the two soldiers of level 1 have become one of level 2 on the
    // entered cell, and the cell they came from is free.
    EXPECT_EQ(Level(1), 2);
    EXPECT_EQ(Level(0), 0);
    EXPECT_EQ(CountSoldiers(), 1);
    EXPECT_FALSE(Highlighted(1));
    EXPECT_EQ(UnitOn(1)->gameObject().name, "GridUnit2");
    // The release after a merge must neither raise the level again nor move the new soldier.
    Release(CellPoint(1));
    EXPECT_EQ(Level(1), 2);
}

TEST_F(Grid, SoldierMovesOverEmptyCellsAndSettlesOnTheLastOneWhenDroppedOutside) {
    LaunchWith({{0, 3}});
    // Kept to show at the end that the very same soldier moved, and not a new one made on the last
    // cell.
    GridUnit* unit = UnitOn(0);
    Press(CellPoint(0));
    MoveTo(CellPoint(0), CellPoint(1), 0.4);
    MoveTo(CellPoint(1), CellPoint(2), 0.4);
    const glm::vec2 outside = CellPoint(2) + glm::vec2(0.0f, 200.0f); // in front of the grid
    MoveTo(CellPoint(2), outside, 0.4);
    Release(outside);
    // Each empty cell entered takes the soldier over and frees the one before, 0 to 1 to 2; the
    // drop outside then leaves it with cell 2.
    EXPECT_EQ(Level(0), 0);
    EXPECT_EQ(Level(1), 0);
    EXPECT_EQ(Level(2), 3);
    EXPECT_EQ(UnitOn(2), unit);
    // Long enough for the soldier to glide back to the spawn point of its cell.
    RunFor(0.6);
    const glm::vec3 spawn = Cell(2)->PointSpawn().position();
    EXPECT_NEAR(unit->transform().position().x, spawn.x, 1e-4);
    EXPECT_NEAR(unit->transform().position().y, spawn.y, 1e-4);
    EXPECT_NEAR(unit->transform().position().z, spawn.z, 1e-4);
}

TEST_F(Grid, DropOverAnotherLevelReturnsTheSoldierToItsCell) {
    LaunchWith({{0, 1}, {1, 2}});
    Press(CellPoint(0));
    // A soldier of another level is no partner, so its cell stays plain while the first is held.
    EXPECT_FALSE(Highlighted(1));
    MoveTo(CellPoint(0), CellPoint(1), 0.5);
    Release(CellPoint(1));
    RunFor(0.6);
    EXPECT_EQ(Level(0), 1);
    EXPECT_EQ(Level(1), 2);
    EXPECT_NEAR(UnitOn(0)->transform().position().x, Cell(0)->PointSpawn().position().x, 1e-4);
}

TEST_F(Grid, PressAndReleaseInPlaceRisesAndSinksBack) {
    // Equal levels at the two ends of row 0: the far partner lights up although the held soldier
    // never comes near it.
    LaunchWith({{0, 1}, {4, 1}});
    GridUnit* unit = UnitOn(0);
    // Height before the press, to measure the rise and to find the soldier back at the end.
    const float ground = unit->transform().position().y;
    Press(CellPoint(0));
    RunFor(0.3);
    EXPECT_GT(unit->transform().position().y, ground + 0.3f);
    EXPECT_TRUE(Highlighted(4));
    EXPECT_EQ(unit->meshRenderer[0]->sharedMaterial->GetFloat("_OutlineWidth"), 2.0f);
    EXPECT_TRUE(unit->_animUnit->GetBool("PickUp"));
    Release(CellPoint(0));
    EXPECT_FALSE(Highlighted(4));
    EXPECT_EQ(unit->meshRenderer[0]->sharedMaterial->GetFloat("_OutlineWidth"), 0.0f);
    RunFor(0.6);
    EXPECT_NEAR(unit->transform().position().y, ground, 1e-4);
    EXPECT_EQ(Level(0), 1);
}

TEST_F(Grid, TwoTopLevelSoldiersDoNotMerge) {
    LaunchWith({{0, 9}, {1, 9}});
    Press(CellPoint(0));
    MoveTo(CellPoint(0), CellPoint(1), 0.5);
    // Checked before the release, since a merge would already have happened on entry.
    EXPECT_EQ(CountSoldiers(), 2);
    Release(CellPoint(1));
    RunFor(0.6);
    EXPECT_EQ(Level(0), 9);
    EXPECT_EQ(Level(1), 9);
}

TEST_F(Grid, BattleStartSendsEverySoldierMarchingAndSavesTheGrid2Point8SecondsLater) {
    LaunchWith({{0, 2}, {6, 5}});
    // The click is handled in the next frame, so the battle start is dated one frame ahead.
    const double pressed = Now() + kFrame;
    Click("BattleButton");
    GridUnit* unit = UnitOn(6);
    // Without its collider a marching soldier can no longer be picked up.
    EXPECT_FALSE(unit->GetComponent<Platform::Collider>()->enabled());
    EXPECT_FALSE(unit->unitCanvas->activeSelf());
    // By now the half turn is done and the platform under the soldier has shrunk to nothing.
    RunFor(0.55);
    EXPECT_NEAR(unit->transform().eulerAngles().y, 180.0f, 0.5f);
    EXPECT_EQ(unit->_animUnit->TriggerCount("Run"), 1);
    EXPECT_NEAR(Cell(6)->platform->transform.localScale.x, 0.0f, 1e-5);
    const float z = unit->transform().position().z;
    RunFor(1.0);
    EXPECT_GT(unit->transform().position().z, z);
    EXPECT_EQ(Level(6), 5); // still registered while marching

    // Emptied so that the count below holds just the writes made when the grid is saved.
    saves.clear();
    // Stops one frame past the expected save, which leaves little room for later writes to join
    // the count.
    RunUntil(pressed + 2.8 + kFrame);
    EXPECT_NEAR(TimeOf("save i.unitType0 UnitType 2"), pressed + 2.8, kFrame + 1e-3);
    // Each cell writes every slot once: 15 cells x 15 slots.
    EXPECT_EQ(saves.size(), 225u);
}

TEST_F(Grid, SoldierHeldWhenTheBattleStartsStopsFollowingTheFinger) {
    LaunchWith({{0, 2}});
    GridUnit* unit = UnitOn(0);
    Press(CellPoint(0));
    const glm::vec2 aside = CellPoint(0) + glm::vec2(0.0f, 200.0f); // in front of the grid
    MoveTo(CellPoint(0), aside, 0.3);
    const glm::vec3 held = unit->transform().position();
    // Makes sure the drag had moved the soldier; otherwise the checks that it stays put would
    // prove little.
    EXPECT_GT(glm::distance(held, Cell(0)->PointSpawn().position()), 0.5f) << "it followed the finger";
    Click("BattleButton"); // with a second finger
    // Cell 4 lies at the other end of the row, so a soldier that still followed the finger would
    // change its x.
    MoveTo(aside, CellPoint(4), 0.3);
    EXPECT_NEAR(unit->transform().position().x, held.x, 1e-4);
    Release(CellPoint(4)); // no drop back onto a cell
    RunFor(1.5);
    EXPECT_NEAR(unit->transform().position().x, held.x, 1e-4);
    EXPECT_GT(unit->transform().position().z, held.z + 0.5f) << "it marches from where it was held";
}

TEST_F(Grid, LeavingTheAppWritesTheGridIntoTheRoster) {
    struct Case {
        const char* name;
        std::pair<int, int> from, to; // cell and level
        std::function<void(Platform::Engine&)> leave;
        int levelLeft, levelThere;
    };
    // Two soldiers of level 1 merged on cell 4 leave 0 and 2; a soldier of level 4 moved from cell
    // 2 to cell 3 leaves 0 and 4. Between them the cases cover both ways of leaving, quitting and
    // pausing.
    const Case cases[] = {
        {"quit after a merge", {3, 1}, {4, 1}, [](Platform::Engine& e) { e.Quit(); }, 0, 2},
        {"sent to the background after a move",
         {2, 4},
         {3, 0},
         [](Platform::Engine& e) { e.Pause(true); },
         0,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by the cases, so the fifteen slots are emptied to keep soldiers of
        // the first case out of the second.
        for (int cell = 0; cell < 15; ++cell)
            store.SaveUnitType("i.unitType" + std::to_string(cell), 0);
        LaunchWith({c.from, c.to});
        const int from = c.from.first, to = c.to.first;
        Press(CellPoint(from));
        MoveTo(CellPoint(from), CellPoint(to), 0.5);
        Release(CellPoint(to));
        c.leave(*engine);
        // The fallback of -1 differs from an empty cell's 0, so a slot that was never written
        // cannot pass for an empty one.
        EXPECT_EQ(store.LoadUnitType("i.unitType" + std::to_string(from), -1), c.levelLeft);
        EXPECT_EQ(store.LoadUnitType("i.unitType" + std::to_string(to), -1), c.levelThere);
    }
}

TEST_F(Grid, MergeAndPurchaseSurviveAKilledApp) {
    store.SaveInt("ammountMoney", 1000);
    LaunchWith({{0, 1}, {1, 1}});
    Press(CellPoint(0));
    MoveTo(CellPoint(0), CellPoint(1), 0.5);
    Click("BuyButton");
    // Read while the engine still runs, so it shows that the purchase had been saved by itself.
    const int money = store.LoadInt("ammountMoney", -1);
    // Neither Quit nor Pause is called, so the next launch can find just what the merge and the
    // purchase wrote when they happened.
    engine.reset(); // killed: no quit step, no battle start

    Launch(2);
    Step(2);
    EXPECT_EQ(Level(1), 2);
    // Adds up levels, not soldiers: a total of 1 outside cell 1 means a single soldier of level 1.
    int others = 0;
    for (int c = 0; c < 15; ++c)
        others += c == 1 ? 0 : Level(c);
    EXPECT_EQ(others, 1); // the bought soldier, wherever it landed
    // The index has moved on to the second price, while the sum taken was the first.
    EXPECT_EQ(store.LoadInt("indexPrice", -1), 1);
    EXPECT_EQ(money, 1000 - assets.economy.prices[0]);
}

// A saved level that play cannot produce keeps the slot's scene value, with one warning.
class EditableStore : public Platform::MemorySaveStore {
public:
    // Writes straight into the entries, so a test can plant a value without going through the save
    // calls.
    void Put(const std::string& key, Platform::SaveValue value) { entries_[key] = value; }
};

TEST_F(Grid, ImpossibleSavedLevelFallsBackToTheSceneValue) {
    EditableStore edited;
    // Levels run from 0 for an empty cell to 9, so 12 and -3 are out of range; the 4 is valid and
    // shows that a bad slot does not spoil its neighbours.
    edited.Put("i.unitType0", Platform::SaveValue::Unit(12));
    edited.Put("i.unitType1", Platform::SaveValue::Unit(-3));
    edited.Put("i.unitType2", Platform::SaveValue::Unit(4));
    Platform::Engine local(edited, 1);
    std::vector<std::string> seen;
    // Both the engine and the store report into the same list, connected before the scene loads
    // because the slots are read during the load.
    local.warningSink = [&seen](const std::string& w) { seen.push_back(w); };
    edited.onWarning = local.warningSink;
    Content::RegisterScenes(local, assets);
    local.LoadSceneNow(2);
    local.Frame(kFrame);
    std::vector<GridPlatform*> cells;
    local.scene()->FindObjectsOfType(cells);
    int total = 0;
    for (auto* c : cells)
        total += static_cast<int>(c->Type());
    // The two bad slots add nothing and the valid one adds 4, so the total also shows that the
    // other cells are empty.
    EXPECT_EQ(total, 4);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("i.unitType0"), std::string::npos);
}

// Two partners whose cells overlap, entered in the same physics step: one merge only.
TEST(GridOverlap, EnteringTwoPartnersInOneStepMergesOnce) {
    namespace Cor = Quillnest::Cor;
    Platform::MemorySaveStore store;
    Platform::Engine engine(store, 3);
    const Content::Assets assets = TestAssets();
    engine.RegisterScene(9, [&assets](Platform::Scene& s) {
        Content::MakeCamera(s, Cor::SceneNames::MainCamera, nullptr, {0, 10, -10}, {0, 0, 0});
        auto& managers = s.CreateObject("Managers");
        managers.AddComponent<Cor::MainController>();
        auto& roster = managers.AddComponent<Cor::Units::PlayerUnitsManager>();
        auto& grid = managers.AddComponent<Cor::Grid::GridController>();
        grid.prefabGridUnits = Content::GridSoldierTemplates(assets);
        grid._unitArmy = roster;
        // The cells are 2 wide, so cell 1 spans x from -0.2 to 1.8 and cell 2 from -1.8 to 0.2: a
        // soldier set down at x = 0 is inside both. Cell 0 at x = -4 is clear of them and is where
        // the drag begins.
        const glm::vec3 places[] = {{-4, 0, 0}, {0.8f, 0, 0}, {-0.8f, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            auto& cell = s.CreateObject("Cell" + std::to_string(i));
            cell.tag = Cor::SceneNames::GridTrigger;
            cell.transform.localPosition = places[i];
            auto& trigger = cell.AddComponent<Platform::BoxCollider>();
            trigger.isTrigger = true;
            trigger.size = {2.0f, 3.0f, 2.0f}; // cells 1 and 2 overlap around x = 0
            auto& platform = cell.AddComponent<Cor::Grid::GridPlatform>();
            // The platform's index and the roster entry's index below have to match, since they
            // tie the cell to its saved soldier.
            platform.indexPlatform = i;
            grid.gridPlatforms.push_back(platform);
            roster.armyMemebers.push_back({Cor::Helpers::UnitType::UnitLvl_1, {}, i});
        }
    });
    engine.LoadSceneNow(9);
    engine.Frame(1.0f / 60);
    Platform::Scene& scene = *engine.scene();
    Platform::Camera* camera = Platform::MainCamera(scene);
    const glm::vec2 from(camera->WorldToScreenPoint({-4, 0.12f, 0}));
    const glm::vec2 to(camera->WorldToScreenPoint({0, 0.12f, 0}));
    engine.QueuePointer({Platform::PointerInput::Kind::Down, 1, from});
    engine.Frame(1.0f / 60);
    engine.QueuePointer({Platform::PointerInput::Kind::Move, 1, to}); // one jump into both
    // A few frames for the jump to reach the physics step and for the merge to finish.
    for (int i = 0; i < 6; ++i)
        engine.Frame(1.0f / 60);
    std::vector<GridUnit*> units;
    scene.FindObjectsOfType(units);
    // Soldiers counted by level. Of three at level 1, one merge leaves one of level 2 and one of
    // level 1; using up both partners would leave no soldier of level 1.
    int levels[10] = {};
    for (auto* u : units)
        ++levels[static_cast<int>(u->Type())];
    EXPECT_EQ(levels[2], 1);
    EXPECT_EQ(levels[1], 1);
    EXPECT_EQ(units.size(), 2u);
}

} // namespace GameTest

namespace GameTest {

// Random drags between cells, purchases and drops outside: after every frame each soldier
// stands registered on exactly one cell, and each full cell's level is its soldier's.
TEST_F(Grid, RandomPlayKeepsCellsAndSoldiersInStep) {
    store.SaveInt("ammountMoney", 1000000);
    // Two pairs that can merge and one pair of nines that cannot, so both outcomes are within
    // reach of the random drags.
    LaunchWith({{0, 1}, {1, 1}, {5, 2}, {6, 2}, {12, 9}, {13, 9}});
    // The fixed seed makes a failing round come up again on the next run.
    Platform::Random dice(99);
    auto check = [this] {
        std::vector<GridUnit*> units;
        scene().FindObjectsOfType(units);
        std::vector<GridPlatform*> cells;
        scene().FindObjectsOfType(cells);
        int registered = 0;
        for (GridPlatform* cell : cells) {
            // Three views of a cell have to agree: the full flag, the registered soldier and the
            // level.
            ASSERT_EQ(cell->IsFullPlatform(), cell->PlatformUnit() != nullptr);
            if (GridUnit* unit = cell->PlatformUnit()) {
                ASSERT_EQ(cell->Type(), unit->Type());
                if (!unit->gameObject().IsDestroyed()) ++registered;
            } else {
                ASSERT_EQ(cell->Type(), Quillnest::Cor::Helpers::UnitType::NullUnit);
            }
        }
        int alive = 0;
        for (GridUnit* unit : units)
            if (!unit->gameObject().IsDestroyed()) ++alive;
        // A living soldier left without a cell, or one registered on two, would upset this
        // balance.
        ASSERT_EQ(registered, alive);
    };
    for (int round = 0; round < 120; ++round) {
        if (dice.Range(0, 4) == 0) Click("BuyButton");
        // Cells are numbered 0 to 14, so the upper bound has to be left out of the draw.
        const glm::vec2 from = CellPoint(dice.Range(0, 15));
        // About one drop in five lands anywhere on the 1280 by 720 screen, on or off the grid.
        const glm::vec2 to = dice.Range(0, 5) == 0
                                 ? glm::vec2(dice.Range(0.0f, 1280.0f), dice.Range(0.0f, 720.0f))
                                 : CellPoint(dice.Range(0, 15));
        Press(from);
        MoveTo(from, to, dice.Range(0.0f, 0.4f));
        Release(to);
        // Checked after each of the first three frames, when a merge or a return may still be
        // under way.
        for (int f = 0; f < 3; ++f) {
            Step();
            check();
        }
        // A failed ASSERT inside the lambda leaves just the lambda, so the test has to stop itself
        // here.
        if (HasFatalFailure()) return;
    }
    int levels = 0;
    for (int c = 0; c < 15; ++c)
        levels += Level(c) > 0 ? 1 : 0;
    EXPECT_GT(CountLines("save indexPrice"), 10);         // it did buy
    // Without a merge there would be six soldiers plus one for each purchase, so fewer full cells
    // mean that some were merged.
    EXPECT_LT(levels, 6 + CountLines("save indexPrice")); // and it did merge
}

} // namespace GameTest
