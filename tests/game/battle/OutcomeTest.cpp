// Deciding the battle: no enemy left wins, the hero's fall loses, once; and its timeline.

#include "BattleFixture.h"
#include "flow/AnalyticsController.h"
#include "platform/ui/Ui.h"

namespace BattleTest {
namespace {

using Content::Side;

// The widget pointers are set anew by each LaunchBattle, as every launch builds a new scene; those
// of the previous one must not be used.
class Outcome : public BattleFixture {
protected:
    Platform::UiSlider* alliedBar = nullptr;
    Platform::UiSlider* enemyBar = nullptr;
    Platform::UiText* alliedCounter = nullptr;
    Platform::UiText* enemyCounter = nullptr;

    // Three allies, then the hero (so the hero registers last), then two enemies, all apart.
    void LaunchBattle() {
        LaunchArena([this](Platform::Scene& scene) {
            // LaunchArena creates the referee before it calls this fill, so it can be found here
            // and given its bars before the battle begins.
            auto& referee = *scene.FindIncludingInactive("Referee")->GetComponent<BattleController>();
            GameObject& ui = scene.CreateObject("Bars");
            alliedBar = &scene.CreateObject("AlliedBar", &ui).AddComponent<Platform::UiSlider>();
            enemyBar = &scene.CreateObject("EnemyBar", &ui).AddComponent<Platform::UiSlider>();
            alliedCounter = &scene.CreateObject("AlliedCounter", &ui).AddComponent<Platform::UiText>();
            enemyCounter = &scene.CreateObject("EnemyCounter", &ui).AddComponent<Platform::UiText>();
            referee.sliderAlliesUnits = alliedBar;
            referee.sliderEnemyUnits = enemyBar;
            referee.counterAllies = alliedCounter;
            referee.counterEnemys = enemyCounter;
            for (int i = 0; i < 3; ++i)
                AddSoldier(scene, Side::Allies, 1, {i * 6.0f - 6.0f, 0, -20});
            AddHero(scene, {0, 0, -28});
            for (int j = 0; j < 2; ++j)
                AddSoldier(scene, Side::Enemy, 1, {j * 6.0f - 3.0f, 0, 20});
        });
        // Waits for a start event in the trace. A test that launches more than once clears the
        // trace first, or an earlier event would end the wait at once.
        RunUntilBattleStart();
    }
    // Turns a letter of the script into a fighter. A digit is an index, so '1' gives enemies[1];
    // anything but 'h', 'a' and a digit in range would index past the list.
    Handle<GameObject> Who(char c) {
        switch (c) {
        case 'h':
            return hero;
        case 'a':
            return allies[0];
        default:
            return enemies[static_cast<size_t>(c - '0')];
        }
    }
};

struct OutcomeCase {
    const char* falls; // in order: 'h' the hero, 'a' an ally, '0' and '1' the enemies
    int wins, losses;
    bool alliesCelebrate, enemiesCelebrate;
};

// Each script fells fighters in order and then compares the events, the end flag and who
// celebrates. In "0h1" one enemy is still standing when the hero falls, so the battle is lost, and
// the last enemy's fall adds no win.
TEST_F(Outcome, DecidedOnceByTheEnemiesGoneOrTheHerosFall) {
    const OutcomeCase cases[] = {
        {"h", 0, 1, false, true},   // lost at once, allies standing
        {"h01", 0, 1, false, true}, // the last enemy falling later does not turn it
        {"a", 0, 0, false, false},  // no allies' count in the outcome
        {"01", 1, 0, true, false},  // no enemy left
        {"01h", 1, 0, true, false}, // won stays won
        {"0h1", 0, 1, false, true},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.falls);
        trace.clear();
        LaunchBattle();
        // Fell runs physics steps of its own, so the falls come one after another and the
        // controller sees each before the next.
        for (const char* f = c.falls; *f; ++f)
            Fell(Who(*f));
        RunFor(0.1);
        EXPECT_EQ(CountLines("event OnBattleWin"), c.wins);
        EXPECT_EQ(CountLines("event OnBattleLose"), c.losses);
        EXPECT_EQ(Controller().isBattleEnd, c.wins + c.losses > 0);
        // No script fells allies[1], so it can answer for its side in every case.
        EXPECT_EQ(Bot(allies[1]).isEnd, c.alliesCelebrate);
        for (const auto& enemy : enemies) {
            // A fallen enemy is left out, since only those standing are expected to celebrate.
            if (!Bot(enemy).isDie) {
                EXPECT_EQ(Bot(enemy).isEnd, c.enemiesCelebrate);
            }
        }
        // Deregistrations after the outcome still show.
        EXPECT_EQ(enemyBar->value(), static_cast<float>(Controller().currencyEnemys.size()));
        EXPECT_EQ(enemyCounter->text, std::to_string(Controller().ammountEnemys));
        EXPECT_EQ(alliedCounter->text, std::to_string(Controller().ammountAllies));
    }
}

// Three soldiers and the hero fill the allied bar to 4. The first death, though it is an enemy's,
// sets the bar to the 3 soldiers, while the text counter goes on counting the hero and stays at 4.
TEST_F(Outcome, AHeroRegisteringLastCountsOnTheBarUntilTheFirstDeath) {
    LaunchBattle();
    EXPECT_EQ(alliedBar->maxValue, 4.0f);
    EXPECT_EQ(alliedBar->value(), 4.0f);
    EXPECT_EQ(alliedCounter->text, "4");
    EXPECT_EQ(enemyBar->maxValue, 2.0f);
    Fell(enemies[0]);
    EXPECT_EQ(alliedBar->value(), 3.0f) << "bar values never count the hero";
    EXPECT_EQ(enemyBar->value(), 1.0f);
    EXPECT_EQ(alliedCounter->text, "4");
    EXPECT_EQ(enemyCounter->text, "1");
}

TEST_F(Outcome, AnalyticsCarryLevelZeroInTheTutorialAndNothingWithoutHooks) {
    const struct {
        bool tutorial, hooks;
        const char* start;
        const char* finish;
    } cases[] = {{true, true, "analytics start 0", "analytics finish 0"}, {false, false, nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutorial ? "tutorial" : "no hooks");
        trace.clear();
        // Capturing by reference works because the scene is loaded, and this fill run, before
        // LaunchArena returns.
        LaunchArena([&](Platform::Scene& scene) {
            auto& referee = *scene.FindIncludingInactive("Referee")->GetComponent<BattleController>();
            referee.isTutorialBattle = c.tutorial;
            if (c.hooks)
                referee._analyticsController =
                    scene.CreateObject("Hooks").AddComponent<Cor::AnalyticsController>();
            AddHero(scene, {0, 0, -10});
            AddSoldier(scene, Side::Enemy, 1, {0, 0, 20});
        });
        RunUntilBattleStart();
        // Called directly while the enemy still stands, so the win here does not come from a fall.
        Controller().BattleWin(); // as the tutorial does when the dummy has no health left
        EXPECT_EQ(CountLines("event OnBattleWin"), 1);
        // One line for the start and one for the finish; without the controller none may appear,
        // though the battle is won all the same.
        EXPECT_EQ(CountLines("analytics"), c.hooks ? 2 : 0);
        if (c.start) {
            EXPECT_EQ(CountLines(c.start), 1);
            EXPECT_EQ(CountLines(c.finish), 1);
        }
    }
}

// The real battle scene: start panel, beginning, outcome and result panels, with analytics.
TEST_F(Outcome, TheBattleSceneRunsItsTimeline) {
    struct Run {
        int armyLevel;
        int strongestAlly; // 0 for none
        const char* event;
        const char* panel;
        double panelDelay;
    };
    // The two runs are made lopsided to fix the outcome: the first army level against an ally of
    // level 9, then level index 19 with no such ally. The result panel comes 2.2 s after a win and
    // 3.5 s after a loss.
    const Run runs[] = {{0, 9, "event OnBattleWin", "panel winScreen on", 2.2},
                        {19, 0, "event OnBattleLose", "panel loseScreen on", 3.5}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.event);
        trace.clear();
        store.SaveInt("numberArmyLevel", r.armyLevel);
        store.SaveUnitType("i.unitType7", r.strongestAlly);
        Launch(3);
        // Long enough in virtual time for the battle to be decided and its panels shown; the times
        // below are read back from the trace.
        RunUntil(150.0);
        EXPECT_NEAR(TimeOf("panel startScreen on"), 0.9, 0.02);
        EXPECT_NEAR(TimeOf("event OnBattleStart"), 3.2, 0.02);
        // The saved level counts from 0 and the analytics from 1: a saved 0 is sent as 1, and 19
        // as 20.
        EXPECT_NEAR(TimeOf("analytics start " + std::to_string(r.armyLevel + 1)), 3.2, 0.02);
        EXPECT_EQ(CountLines("event OnBattleWin") + CountLines("event OnBattleLose"), 1);
        // Stops this test if the expected outcome is missing, since the times below are measured
        // from that event.
        ASSERT_EQ(CountLines(r.event), 1);
        const double decided = TimeOf(r.event);
        // Compared exactly, unlike the panels: the finish is sent at the very moment of the
        // outcome, and the controls go off then too.
        EXPECT_EQ(TimeOf("analytics finish " + std::to_string(r.armyLevel + 1)), decided);
        EXPECT_NEAR(TimeOf(r.panel) - decided, r.panelDelay, 0.02);
        EXPECT_NEAR(TimeOf("panel moneyScreen on") - decided, r.panelDelay, 0.02);
        EXPECT_EQ(TimeOf("panel controllScreen off"), decided);
    }
}

} // namespace
} // namespace BattleTest
