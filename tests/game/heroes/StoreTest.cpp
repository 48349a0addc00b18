/*
 * Plays the hero store of the main scene by clicking its buttons, and checks browsing, purchases,
 * upgrades, saved data and the start of a battle. A test fills the save store first, then
 * launches, because balance, ownership, selection and upgrade steps are loaded at the start. Tap
 * waits for panels that appear late, and Settle lets physics steps bring the buttons' looks up to
 * date before they are read. Results are taken from the scene's objects, from the save store, and
 * from the recorded saves, warnings and trace lines.
 */
#include "GameFixture.h"

#include "economy/Wallet.h"
#include "heroes/Hero.h"
#include "heroes/HeroButton.h"
#include "heroes/HeroStats.h"
#include "heroes/UpgradeButton.h"
#include "platform/core/Text.h"
#include "platform/view/Animator.h"

namespace GameTest {

namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;
using Cor::Player::HeroStats;

// The hero store of the main scene, played through its buttons. Hero i of the test tuning is
// "H<i>" at level i + 1; hero 0 is owned and selected; every upgrade has three steps costing
// 10, 20 and 30 crystals.
class Store : public GameFixture {
protected:
    // The engine may be running on a store held in stores_, and this class's members are destroyed
    // before the base's. Ending the engine here keeps its store alive until it is gone.
    ~Store() override { engine.reset(); }

    // A new install for the next case of a table: an empty store, nothing heard yet.
    void Fresh() {
        // The engine goes first, before its store is replaced as the current one.
        engine.reset();
        stores_.push_back(std::make_unique<Platform::MemorySaveStore>());
        saved = stores_.back().get();
        // Each new store needs its own hook; without it, warnings about bad saved values would not
        // reach the list the tests count.
        saved->onWarning = [this](const std::string& w) { warnings.push_back(w); };
        saves.clear();
        warnings.clear();
        trace.clear();
    }
    void LaunchWith(int crystals) {
        // The balance has to be saved before the launch, which loads it. The two steps afterwards
        // let the scene start.
        saved->SaveInt("ammountCrystall", crystals);
        LaunchOn(*saved, 2);
        Step(2);
    }
    // Owns hero `index` and selects it, as a purchase in an earlier visit would have.
    void SaveSelected(int index) {
        saved->SaveBool("isOpenSkinH" + std::to_string(index), true);
        saved->SaveInt("indexHero", index);
    }

    // The store the next launch will use: the fixture's own until Fresh is called, then the newest
    // one in stores_. Tests that never call Fresh may therefore use store directly.
    Platform::SaveStore* saved = &store;
    // Clicks the control as soon as it is shown: panels appear a second after the store opens
    // or closes.
    void Tap(const std::string& name) {
        WaitFor(name);
        Click(name);
    }
    void WaitFor(const std::string& name) {
        // Bounded, so a panel that never opens ends in a named failure and not in an endless loop.
        // The limit has to cover the one-second delay of the panels.
        for (int i = 0; i < 120 && !Find(name)->activeInHierarchy(); ++i)
            Step();
        ASSERT_TRUE(Find(name)->activeInHierarchy()) << name << " never shown";
    }
    // A physics step or two: looks follow the balance, ownership and selection on physics steps.
    void Settle() { RunFor(0.05); }
    // Opens the store and browses to `hero`, its panels shown.
    void OpenAt(int hero) {
        // Browses forward only. Four taps go once round the four heroes, so any hero is reached
        // from any starting point.
        Tap(Names::StoreOpenButton);
        WaitFor(Names::HeroNextButton);
        for (int i = 0; i < 4 && Shown() != hero; ++i)
            Tap(Names::HeroNextButton);
        ASSERT_EQ(Shown(), hero);
    }

    Cor::Hero& Showcase() { return *FindComponent<Cor::Hero>(); }
    // The hero whose figure and menu are shown; -1 unless exactly one of each, and the same.
    int Shown() {
        auto only = [](const std::vector<Platform::Handle<Platform::GameObject>>& list) {
            int shown = -1;
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i]->activeSelf()) shown = shown < 0 ? static_cast<int>(i) : -2;
            return shown;
        };
        const int figure = only(Showcase().heroes);
        return figure >= 0 && figure == only(Showcase().menu) ? figure : -1;
    }
    // The stats sit on the hero's figure, and can be read whether or not the figure is on show.
    HeroStats& Stats(int hero) {
        return *Showcase().heroes[static_cast<size_t>(hero)]->GetComponent<HeroStats>();
    }
    // Reads the live wallet, not the saved balance.
    int Crystals() { return Cor::Money::Wallet::Instance.Get()->Crystall(); }

    Cor::HeroButton& HeroButtonOf(int hero) {
        return *Find(Names::HeroButton(hero))->GetComponent<Cor::HeroButton>();
    }
    std::string HeroLook(int hero) {
        // Names the button's look by which of its three parts is active. None or several active
        // gives "mixed", which matches no expected look and so fails the comparison with a
        // readable word.
        const Cor::HeroButton& b = HeroButtonOf(hero);
        const int shown =
            b.priceButton->activeSelf() + b.openButton->activeSelf() + b.selectedButton->activeSelf();
        if (shown != 1) return "mixed";
        return b.priceButton->activeSelf() ? "buy" : b.openButton->activeSelf() ? "select" : "selected";
    }
    Cor::UpgradeButton& Upgrade(const std::string& name) {
        return *Find(name)->GetComponent<Cor::UpgradeButton>();
    }
    // Works as HeroLook does, for the three parts of an upgrade button.
    std::string UpgradeLook(const std::string& name) {
        const Cor::UpgradeButton& b = Upgrade(name);
        const int shown =
            b.openButton->activeSelf() + b.closeButton->activeSelf() + b.maxbutton->activeSelf();
        if (shown != 1) return "mixed";
        return b.openButton->activeSelf() ? "open" : b.closeButton->activeSelf() ? "close" : "max";
    }
    // Counts recorded saves that start with the prefix. A short prefix such as "indexLvl" covers
    // the steps of all upgrades, while "indexHero int 2" asks for one key and value.
    int CountSaves(const std::string& prefix) {
        int n = 0;
        for (const auto& s : saves)
            n += s.rfind(prefix, 0) == 0;
        return n;
    }
    int CountWarnings(const std::string& needle) {
        int n = 0;
        for (const auto& w : warnings)
            n += w.find(needle) != std::string::npos;
        return n;
    }

private:
    // Stores from earlier cases are kept until the test ends.
    std::vector<std::unique_ptr<Platform::MemorySaveStore>> stores_;
};

TEST_F(Store, ArrowsWrapAroundAndClosingShowsTheSelectedHero) {
    // In the last row hero 1 is selected and two taps browse to hero 3. Closing shows hero 1
    // again, but after reopening the arrow goes on from 3 and wraps to 0; starting from the
    // selected hero it would show 2.
    const struct {
        const char* name;
        int selected;
        std::vector<std::string> taps;
        int shown;
    } cases[] = {
        {"forward from the last", 3, {Names::HeroNextButton}, 0},
        {"back from the first", 0, {Names::HeroBackButton}, 3},
        {"close after browsing",
         1,
         {Names::HeroNextButton, Names::HeroNextButton, Names::StoreCloseButton},
         1},
        {"the arrow goes on from the hero last browsed",
         1,
         {Names::HeroNextButton, Names::HeroNextButton, Names::StoreCloseButton, Names::StoreOpenButton,
          Names::HeroNextButton},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        SaveSelected(c.selected);
        LaunchWith(0);
        // Before the store is opened, the selected hero is the one on show.
        ASSERT_EQ(Shown(), c.selected);
        Tap(Names::StoreOpenButton);
        for (const std::string& tap : c.taps)
            Tap(tap);
        EXPECT_EQ(Shown(), c.shown);
        Step(); // the level label follows the hero on show: hero i is at level i + 1
        EXPECT_EQ(Text(Names::LevelText), std::to_string(c.shown + 1));
    }
}

TEST_F(Store, ClosingWithinASecondOfOpeningCancelsTheStorePanels) {
    LaunchWith(0);
    Tap(Names::StoreOpenButton);
    const double opened = Now();
    EXPECT_TRUE(Find("StoreCam")->activeSelf());
    EXPECT_FALSE(Find("GridCam")->activeSelf());
    // Both panels of the main screen must go off at the same moment.
    EXPECT_EQ(TimeOf("panel menuScreen off"), TimeOf("panel settingsScreen off"));
    // Half of the one-second delay, so the store's panels are still pending when the close comes.
    RunFor(0.5);
    Tap(Names::StoreCloseButton);
    const double closed = Now();
    // Long enough for the cancelled panels to have appeared, so finding no line for them below
    // means that the opening was really dropped.
    RunFor(2.0);
    EXPECT_EQ(CountLines("panel storeScreen on"), 0);
    EXPECT_EQ(CountLines("panel playerScreen on"), 0);
    // The second is counted from the closing, not from the opening, with one frame of tolerance.
    EXPECT_NEAR(TimeOf("panel menuScreen on") - closed, 1.0, kFrame + 1e-6);
    EXPECT_NEAR(TimeOf("panel settingsScreen on") - closed, 1.0, kFrame + 1e-6);
    EXPECT_TRUE(Find("GridCam")->activeSelf());
    EXPECT_FALSE(Find("StoreCam")->activeSelf());
    EXPECT_GT(closed - opened, 0.4);
}

TEST_F(Store, UpgradeButtonLooksAndPurchases) {
    const std::string spell0 = Names::SpellUpgrade(0), spell1 = Names::SpellUpgrade(1);
    const struct {
        const char* name;
        // savedStep is the number of steps already bought and so also the index of the next price:
        // 0 costs 10, 2 costs 30, and 3 is past the end of the list.
        int crystals, hero, savedStep;
        std::string look;
        bool buys;
    } cases[] = {
        {"balance exactly the price", 10, 0, 0, "open", true},
        {"one crystal short", 9, 0, 0, "close", false},
        {"hero not owned: affordable look, no purchase", 100, 1, 0, "open", false},
        {"the last step", 100, 0, 2, "open", true},
        {"every step bought", 100, 0, 3, "max", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::string name = c.hero == 0 ? spell0 : spell1;
        // Saved ahead of the launch, so the button starts at this step as if the earlier ones had
        // been bought before.
        saved->SaveInt("indexLvlSpellH" + std::to_string(c.hero), c.savedStep);
        LaunchWith(c.crystals);
        OpenAt(c.hero);
        Settle();
        Cor::UpgradeButton& button = Upgrade(name);
        EXPECT_EQ(UpgradeLook(name), c.look);
        // Both values are noted before the click, since the figure's spell and the pulse count are
        // compared with them afterwards.
        const float spellBefore = Stats(c.hero).HeroSpell();
        const int pulses = button.punchButton->restartCount();
        Click(name);
        Settle();
        EXPECT_EQ(button.punchButton->restartCount(), pulses + 1) << "every press pulses";
        const int step = c.savedStep + (c.buys ? 1 : 0);
        EXPECT_EQ(button.indexLvl, step);
        // The label counts from 1: step 0 reads "1", and a finished list of three reads "4".
        EXPECT_EQ(button.textLvl->text, std::to_string(step + 1));
        // A refused press must leave balance, stat and saved step alone. For hero 1 the balance of
        // 100 is ample, and only the missing ownership stops the purchase.
        if (!c.buys) {
            EXPECT_EQ(Crystals(), c.crystals);
            EXPECT_EQ(Stats(c.hero).HeroSpell(), spellBefore);
            EXPECT_EQ(CountSaves("indexLvl"), 0);
            continue;
        }
        // The price and the new stat are both taken at the step held before the purchase. In the
        // last-step row that is index 2, so 30 is paid and 100 becomes 70.
        const int price = button.price[static_cast<size_t>(c.savedStep)];
        EXPECT_EQ(Crystals(), c.crystals - price);
        EXPECT_EQ(Stats(c.hero).HeroSpell(), button.stats[static_cast<size_t>(c.savedStep)]) << "replaced";
        // The key can name H0 outright, because the rows that buy are all for hero 0.
        EXPECT_EQ(CountSaves("indexLvlSpellH0 int " + std::to_string(step)), 1);
        if (step == 3) { // the list is used up: the old price stays, hidden with its icon
            EXPECT_EQ(UpgradeLook(name), "max");
            EXPECT_EQ(button.textPrice->text, "30");
            EXPECT_FALSE(button.textPrice->gameObject().activeSelf());
            EXPECT_FALSE(button.imgCrystall->activeSelf());
            // 70 crystals are left here, so it is the finished list and not the balance that stops
            // another purchase.
            const int left = Crystals();
            Click(name);
            EXPECT_EQ(Crystals(), left);
            EXPECT_EQ(button.indexLvl, 3);
        } else {
            // The label moves on to the next step's price, here from 10 to 20.
            EXPECT_EQ(button.textPrice->text, std::to_string(button.price[static_cast<size_t>(step)]));
        }
    }
}

TEST_F(Store, EveryFifthUpgradeRaisesTheLevel) {
    // Far more than needed: each of the three upgrades is bought twice, at 10 and then 20, which
    // makes 90.
    LaunchWith(1000);
    OpenAt(0);
    // The three stats take turns, which shows that they share one progress count.
    const std::string taps[] = {Names::SpellUpgrade(0), Names::HealthUpgrade(0), Names::PowerUpgrade(0),
                                Names::SpellUpgrade(0), Names::HealthUpgrade(0), Names::PowerUpgrade(0)};
    const struct {
        float level;
        // The fifth purchase brings the progress back to 0 and the level to 2; the sixth starts
        // the next round.
        int progress;
    } after[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 0}, {2, 1}};
    auto* bar = Find("LevelProgress")->GetComponent<Platform::UiSlider>();
    for (size_t i = 0; i < std::size(taps); ++i) {
        SCOPED_TRACE(taps[i]);
        Click(taps[i]);
        // Read straight after the click: stats, bar and label must follow without waiting for a
        // physics step.
        EXPECT_EQ(Stats(0).HeroLevel(), after[i].level);
        EXPECT_EQ(Stats(0).HeroProgress(), after[i].progress);
        EXPECT_EQ(bar->value(), static_cast<float>(after[i].progress));
        EXPECT_EQ(Text(Names::LevelText), Platform::FormatFloat(after[i].level));
    }
    // Health and power hold the values of their second step, not a sum of both.
    EXPECT_EQ(Stats(0).HeroHealth(), 200.0f);
    EXPECT_EQ(Stats(0).HeroPower(), 14.0f);
    // The store must agree with the live stats after the last click.
    EXPECT_EQ(store.LoadFloat("_heroLvlH0", 0.0f), 2.0f);
    EXPECT_EQ(store.LoadInt("_heroLvlProgressH0", -1), 1);
}

TEST_F(Store, HeroButtonLooksAndPurchases) {
    // before and after are the button's looks. Hero 2 costs 200, so 199 is refused and 200 is just
    // enough. selects is true only where the click changes the selection; pressing the hero
    // already selected saves nothing.
    const struct {
        const char* name;
        int crystals, hero;
        bool owned;
        std::string before, after;
        int spent;
        bool selects;
    } cases[] = {
        {"not owned, one crystal short", 199, 2, false, "buy", "buy", 0, false},
        {"not owned, exactly the price", 200, 2, false, "buy", "selected", 200, true},
        {"owned, another hero selected", 500, 1, true, "select", "selected", 0, true},
        {"owned and selected", 500, 0, true, "selected", "selected", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Ownership alone is saved, not the selection, so hero 0 remains the selected one at
        // launch.
        if (c.owned) saved->SaveBool("isOpenSkinH" + std::to_string(c.hero), true);
        LaunchWith(c.crystals);
        OpenAt(c.hero);
        Settle();
        EXPECT_EQ(HeroLook(c.hero), c.before);
        const std::string id = "H" + std::to_string(c.hero);
        // Taken before the click, so the unlock animation can be counted on the very figure that
        // was bought.
        auto* figure = Showcase().heroes[static_cast<size_t>(c.hero)]->GetComponent<Platform::Animator>();
        Click(Names::HeroButton(c.hero));
        Settle();
        EXPECT_EQ(HeroLook(c.hero), c.after);
        EXPECT_EQ(Crystals(), c.crystals - c.spent);
        EXPECT_EQ(CountSaves("indexHero int " + std::to_string(c.hero)), c.selects ? 1 : 0);
        // This save and the unlock animation belong to a purchase. Choosing a hero that is already
        // owned repeats neither.
        EXPECT_EQ(CountSaves("isOpenSkin" + id + " bool true"), c.owned || !c.selects ? 0 : 1);
        EXPECT_EQ(figure->TriggerCount("Unlock"), c.owned || !c.selects ? 0 : 1) << "the unlock animation";
        // The rest checks the hero that lost the selection, so it applies only when the selection
        // moved.
        if (!c.selects) continue;
        EXPECT_EQ(Showcase().indexOpen, c.hero);
        while (Shown() != 0) // hero 0, selected before, now offers its select look
            Tap(Names::HeroBackButton);
        Settle();
        EXPECT_EQ(HeroLook(0), "select");
        // Browsing ended at hero 0, so showing the newly selected hero now is the work of the
        // close button.
        Tap(Names::StoreCloseButton);
        EXPECT_EQ(Shown(), c.hero);
    }
}

TEST_F(Store, SavedStatsOfAHiddenFigureShowAtOnceAndSurviveItsFirstUpgrade) {
    // Hero 0 is the selected one here, and hero 1 has its own level, health and progress, so that
    // stats read from the wrong hero would show.
    store.SaveFloat("_heroLvlH0", 2.0f);
    store.SaveFloat("_heroLvlH1", 3.0f);
    store.SaveFloat("_heroHealthAmmountH1", 200.0f);
    store.SaveInt("_heroLvlProgressH1", 3);
    store.SaveBool("isOpenSkinH1", true);
    LaunchWith(100);
    EXPECT_EQ(Text(Names::LevelText), "2") << "the selected hero at launch";
    Tap(Names::StoreOpenButton);
    Tap(Names::HeroNextButton); // hero 1's figure was hidden before it ever started
    EXPECT_EQ(Text(Names::LevelText), "3");
    // An upgrade saves all five stat keys of its hero. Had the hidden figure not loaded its saved
    // values first, this click would overwrite the saved health of 200 with the value from the
    // scene.
    Click(Names::PowerUpgrade(1));
    EXPECT_EQ(store.LoadFloat("_heroHealthAmmountH1", 0.0f), 200.0f);
    EXPECT_EQ(store.LoadFloat("_heroPowerH1", 0.0f), 12.0f);
    // The saved progress of 3 goes on to 4 and does not start again at 1.
    EXPECT_EQ(store.LoadInt("_heroLvlProgressH1", -1), 4);
}

TEST_F(Store, BuyingAHeroSavesEverythingInOneCommitAndAnUpgradeToo) {
    int commits = 0;
    // Counts only the point before a commit, so each commit adds one however many points it
    // reports.
    store.commitProbe = [&commits](Platform::SaveCommitPoint p) {
        commits += p == Platform::SaveCommitPoint::Before;
    };
    LaunchWith(1000);
    OpenAt(2);
    // Leaves out commits made while launching and browsing.
    commits = 0;
    Click(Names::HeroButton(2));
    // Ownership, selection and balance must go into the same commit, so that a stop in between
    // cannot leave the crystals spent without the hero.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(store.LoadInt("indexHero", -1), 2);
    EXPECT_TRUE(store.LoadBool("isOpenSkinH2", false));
    EXPECT_EQ(store.LoadInt("ammountCrystall", -1), 800);
    commits = 0;
    // Hero 2 is owned and selected by now, so its upgrade can be bought: 10 more crystals take the
    // balance from 800 to 790.
    Click(Names::PowerUpgrade(2));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(store.LoadFloat("_heroPowerH2", 0.0f), 12.0f);
    EXPECT_EQ(store.LoadInt("indexLvlPowerH2", -1), 1);
    EXPECT_EQ(store.LoadInt("ammountCrystall", -1), 790);
}

TEST_F(Store, DamagedSavedIndicesWarnOnceAndFallBackToSafeValues) {
    const struct {
        const char* name;
        std::string key;
        int value;
        int shown;           // the hero the store shows
        std::string look;    // of hero 0's spell upgrade
        std::string warning; // names the key
    } cases[] = {
        {"upgrade step past the list's end", "indexLvlSpellH0", 7, 0, "open", "indexLvlSpellH0"},
        {"negative upgrade step", "indexLvlSpellH0", -2, 0, "open", "indexLvlSpellH0"},
        {"hero index past the last hero", "indexHero", 9, 0, "open", "indexHero"},
        {"negative hero index", "indexHero", -1, 0, "open", "indexHero"},
    };
    // The indices lie outside their lists on both sides. Each row must still show hero 0 and an
    // upgrade that can be bought.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        saved->SaveInt(c.key, c.value);
        LaunchWith(100);
        Tap(Names::StoreOpenButton);
        // Gives the panels time to appear and the looks time to refresh, so a warning repeated on
        // each read would be counted more than once below.
        RunFor(1.5);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(UpgradeLook(Names::SpellUpgrade(0)), c.look);
        EXPECT_EQ(CountWarnings(c.warning), 1);
        // The fallback lives in memory only and is not written over the saved value.
        EXPECT_EQ(saved->Find(c.key)->intValue, c.value) << "the saved value is left as it is";
        Tap(Names::HeroNextButton); // the store goes on working
        EXPECT_EQ(Shown(), 1);
    }
}

TEST_F(Store, StartingABattleSendsTheSelectedFigureRunningOffAndSinksTheColumn) {
    // Hero 1 and not the default hero 0, so the test shows that the selected figure is the one
    // that runs.
    SaveSelected(1);
    LaunchWith(0);
    Platform::GameObject& figure = *Showcase().heroes[1];
    Platform::GameObject& column = *Showcase().column;
    const float startZ = figure.transform.position().z;
    Tap(Names::BattleButton);
    EXPECT_TRUE(Showcase().effectColumn->isEmitting());
    // By now the column must have sunk to y = -1 and its effect stopped, and the figure must have
    // finished turning.
    RunFor(0.62);
    EXPECT_NEAR(column.transform.position().y, -1.0f, 1e-4);
    EXPECT_FALSE(Showcase().effectColumn->isEmitting());
    const glm::vec3 facing = figure.transform.forward();
    EXPECT_NEAR(facing.z, 1.0f, 1e-3) << "turned toward the battle";
    // The trigger may fire once only, although many frames have passed since the tap.
    EXPECT_EQ(figure.GetComponent<Platform::Animator>()->TriggerCount("Run"), 1);
    RunFor(2.0);
    // The figure really moves along z, by more than 5 units from where it stood before the tap;
    // the animation alone would not pass.
    EXPECT_GT(figure.transform.position().z, startZ + 5.0f);
    EXPECT_EQ(figure.GetComponent<Platform::Animator>()->CurrentStateName(), "Run");
}

} // namespace GameTest
