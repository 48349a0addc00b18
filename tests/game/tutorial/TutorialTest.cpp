// The first battle (scene 1) as a new player meets it: each control revealed with its panel,
// each lesson passed by using the control just shown, and the battle won once the dummy falls.
// Fingers go through the engine's pointer input onto the real sticks and buttons; blows on
// the dummy are a weapon volume over its hit box.

#include "battle/BattleFixture.h"
#include "economy/Wallet.h"
#include "hero/SpellButton.h"
#include "tutorial/TutorialController.h"

#include <functional>

namespace GameTest {
namespace {

using Platform::GameObject;
using Platform::Handle;
using Quillnest::Cor::TutorialController;

constexpr const char* kControls[] = {"MoveJoystick", "CamJoystick", "AttackButton", "BlockButton",
                                     "SpellButton"};
// The pause before each lesson's panel, from the step before it passed (from the battle's
// start for the first stick, which comes after its panel).
constexpr double kPauses[] = {0.3, 2.2, 1.8, 1.2, 2.0};

class Tutorial : public BattleTest::BattleFixture {
protected:
    int nextFinger = 10;
    double battleStart = -1.0;

    // Scene 1 with a spell that charges in `spellSeconds`, up to the battle's start.
    void LaunchTutorial(float spellSeconds = 1.0f) {
        assets.heroes.heroes[0].spell = spellSeconds;
        Launch(1);
        RunUntilBattleStart();
        battleStart = Now();
    }
    TutorialController& tutorial() { return *FindComponent<TutorialController>(); }
    bool Shown(const std::string& name) { return Find(name)->activeInHierarchy(); }
    glm::vec2 CentreOf(const std::string& name) {
        return Find(name)->GetComponent<Platform::UiWidget>()->ScreenRect().center();
    }
    // A finger that lands on the control and stays there; lifted with Lift.
    int Touch(const std::string& name) {
        const int finger = nextFinger++;
        engine->QueuePointer({Platform::PointerInput::Kind::Down, finger, CentreOf(name)});
        return finger;
    }
    void Lift(int finger, const std::string& name) {
        engine->QueuePointer({Platform::PointerInput::Kind::Up, finger, CentreOf(name)});
    }
    void Tap(const std::string& name) { Lift(Touch(name), name); }
    // Uses lesson `step`'s control the way its panel asks, in the next frame: a touch of a stick
    // (lifted in the frame after), a tap of the sword or the spell, a hold of the shield.
    void Use(int step) {
        const std::string control = kControls[step];
        if (step == 2 || step == 4) {
            Tap(control);
            Step();
            return;
        }
        const int finger = Touch(control);
        Step();
        if (step != 3) Lift(finger, control);
    }
    // When `needle` shows in the trace (stamped to the millisecond).
    double At(const std::string& needle) const { return TimeOf(needle); }
    void RunUntilShown(const std::string& name) {
        while (!Shown(name))
            Step();
    }
    void RunUntilSpellCharged() {
        while (!FindComponent<Quillnest::Cor::SpellButton>()->canSpell)
            Step();
    }
    std::string Part(int k, const char* state) {
        return "panel partsTutorial[" + std::to_string(k) + "] " + state;
    }
    // Passes the lessons before `step`, each 0.1 s after its control appears.
    void PassUpTo(int step) {
        for (int k = 0; k < step; ++k) {
            RunUntilShown(kControls[k]);
            RunFor(0.1);
            if (k == 4) RunUntilSpellCharged();
            Use(k);
        }
    }
    void Blow(float power) {
        Handle<GameObject> dummy(Find("Dummy"));
        Strike(MakeStriker(Content::Layers::AlliesWeapon, power), Zone(dummy, "HitHips"));
    }
};

TEST_F(Tutorial, EachControlComesWithItsPanelAndEachLessonEndsWhenTheControlIsUsed) {
    LaunchTutorial();
    EXPECT_NEAR(At(Part(0, "on")), battleStart, 1e-3);
    for (const char* control : kControls)
        EXPECT_FALSE(Shown(control)) << control << " before its lesson";

    double passed = battleStart;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(kControls[k]);
        RunUntil(passed + kPauses[k] - kFrame);
        EXPECT_FALSE(Shown(kControls[k]));
        Step();
        EXPECT_TRUE(Shown(kControls[k]));
        EXPECT_TRUE(Shown("TutorialPart" + std::to_string(k)));
        if (k > 0) {
            EXPECT_NEAR(At(Part(k, "on")), passed + kPauses[k], 1e-3);
        }
        EXPECT_EQ(tutorial().index, k);

        RunFor(0.1);
        if (k == 4) RunUntilSpellCharged();
        Use(k);
        passed = Now();
        EXPECT_FALSE(Shown("TutorialPart" + std::to_string(k))) << "at once";
        EXPECT_NEAR(At(Part(k, "off")), passed, 1e-3);
        EXPECT_EQ(tutorial().index, k + 1);
    }
    // After the spell the last panel comes at once and stays until the dummy falls.
    EXPECT_NEAR(At(Part(5, "on")), passed, 1e-3);
    RunFor(3.0);
    EXPECT_TRUE(Shown("TutorialPart5"));
    EXPECT_EQ(CountLines("event OnBattleWin"), 0);

    Blow(assets.tutorial.dummyHealth);
    const double fell = Now();
    EXPECT_NEAR(At(Part(5, "off")), fell, 1e-3);
    EXPECT_NEAR(At("event OnBattleWin"), fell, 1e-3);
    RunFor(2.3);
    EXPECT_NEAR(At("panel winScreen on"), fell + 2.2, 1e-3);
    EXPECT_EQ(CountLines("event OnBattleWin"), 1);
}

TEST_F(Tutorial, ControlsAlreadyInUseWhenAStepBeginsPassSeveralStepsInOneFrame) {
    LaunchTutorial(0.5f);
    // A scene that left every control on screen: the player can use them all at once.
    for (const char* control : kControls)
        Find(control)->SetActive(true);
    RunUntilSpellCharged();
    // Five fingers in one frame: both sticks held, the sword and the spell tapped, the shield held.
    for (int k = 0; k < 5; ++k)
        k == 2 || k == 4 ? Tap(kControls[k]) : static_cast<void>(Touch(kControls[k]));
    Step();
    const double at = Now();
    EXPECT_EQ(tutorial().index, 5);
    EXPECT_NEAR(At(Part(0, "off")), at, 1e-3);
    EXPECT_NEAR(At(Part(5, "on")), at, 1e-3);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(CountLines(Part(k, "on")), 0) << k;
    // The reveals still end on their time, showing the then current panel, the last one.
    RunFor(2.5);
    EXPECT_TRUE(Shown("TutorialPart5"));
    EXPECT_EQ(CountLines(Part(5, "on")), 1);
}

TEST_F(Tutorial, TheDummyFallingEndsTheTutorialAtAnyStep) {
    const float hp = TestAssets().tutorial.dummyHealth;
    const struct {
        const char* what;
        int step;        // the lesson under way when the blow lands
        bool panelShown; // or still in the pause before its panel
        float power;
        bool falls;
    } cases[] = {
        {"hit points exactly 0 at the first lesson", 0, true, hp, true},
        {"below 0 before the block lesson's panel", 3, false, hp + 50.0f, true},
        {"one short during the attack lesson", 2, true, hp - 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        LaunchTutorial();
        PassUpTo(c.step);
        if (c.panelShown) RunUntilShown("TutorialPart" + std::to_string(c.step));
        Blow(c.power);
        const double blow = Now();
        EXPECT_EQ(CountLines("event OnBattleWin"), c.falls ? 1 : 0);
        if (!c.falls) {
            EXPECT_TRUE(Shown("TutorialPart" + std::to_string(c.step)));
            continue;
        }
        if (c.panelShown) {
            EXPECT_NEAR(At(Part(c.step, "off")), blow, 1e-3);
        }
        EXPECT_NEAR(At("event OnBattleWin"), blow, 1e-3);
        // Nothing of the tutorial shows again: a reveal still waiting shows no panel, and the
        // later lessons' controls never come.
        RunFor(4.0);
        for (int k = 0; k < 6; ++k)
            EXPECT_FALSE(Shown("TutorialPart" + std::to_string(k))) << k;
        for (const std::string& line : trace)
            if (std::stod(line) > blow + 1e-3 && line.find("partsTutorial") != std::string::npos)
                ADD_FAILURE() << line;
        EXPECT_FALSE(Find("SpellButton")->activeSelf());
        EXPECT_NEAR(At("panel winScreen on"), blow + 2.2, 1e-3);
        EXPECT_EQ(CountLines("event OnBattleWin"), 1);
    }
}

TEST_F(Tutorial, TheFirstBattlePaysItsWinAmountsAndGoesOnToCamp) {
    LaunchTutorial();
    Blow(assets.tutorial.dummyHealth);
    while (!scene().Find("ClaimButton"))
        Step();
    Step();
    auto* wallet = Quillnest::Cor::Money::Wallet::Instance.Get();
    const int money = wallet->Money(), crystals = wallet->Crystall();
    Click("ClaimButton");
    RunFor(2.2);
    EXPECT_EQ(wallet->Money() - money, assets.rewards.tutorialBattle.maxMoney);
    EXPECT_EQ(wallet->Crystall() - crystals, assets.rewards.tutorialBattle.maxCrystall);
    RunFor(1.4);
    EXPECT_EQ(scene().buildIndex(), 2);
    EXPECT_EQ(Text("MoneyText"), std::to_string(money + assets.rewards.tutorialBattle.maxMoney));
}

// The panel's own animation, at 50 frames a second so that every time of it falls on a frame.
class TutorialPanel : public Tutorial {
protected:
    static constexpr float kStep = 0.02f;
    void StepAt(double until) {
        while (Now() + kStep * 0.5 < until)
            engine->Frame(kStep);
    }
};

TEST_F(TutorialPanel, BackgroundPopsUpThenTextTypesAndHandAppears) {
    assets.heroes.heroes[0].spell = 1.0f;
    Launch(1);
    while (CountLines(Part(0, "on")) == 0)
        engine->Frame(kStep);
    // Its animation starts with its start step, in the first frame it is on screen.
    const double t0 = Now() + kStep;
    const std::string text = assets.tutorial.parts[0];
    ASSERT_EQ(text.size(), 20u);
    const struct {
        double at;
        size_t typed;
        bool hand;
        float backgroundHeight;
    } rows[] = {
        {0.0, 0, false, 0.0f}, {0.48, 0, false, -1.0f}, {0.5, 1, false, 0.6f},  {0.78, 5, false, 0.6f},
        {0.8, 6, true, 0.6f},  {1.62, 19, true, 0.6f},  {1.64, 20, true, 0.6f}, {3.0, 20, true, 0.6f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at);
        StepAt(t0 + row.at);
        EXPECT_EQ(Text("TutorialText0"), text.substr(0, row.typed));
        EXPECT_EQ(Find("TutorialHand0")->activeSelf(), row.hand);
        const glm::vec3 scale = Find("TutorialBack0")->transform.localScale;
        if (row.backgroundHeight >= 0.0f) {
            EXPECT_FLOAT_EQ(scale.y, row.backgroundHeight);
        } else {
            EXPECT_GT(scale.y, 0.0f);
            EXPECT_LT(scale.y, 0.6f);
        }
    }
    EXPECT_EQ(Find("TutorialBack0")->transform.localScale, glm::vec3(1.0f, 0.6f, 2.3f));
}

TEST_F(TutorialPanel, APanelHiddenBeforeItHasPoppedUpNeverTypes) {
    assets.heroes.heroes[0].spell = 1.0f;
    Launch(1);
    while (!Shown("MoveJoystick"))
        engine->Frame(kStep);
    const double shown = At(Part(0, "on"));
    Touch("MoveJoystick");
    engine->Frame(kStep);
    EXPECT_LT(Now() - shown, 0.5);
    EXPECT_FALSE(Shown("TutorialPart0"));
    StepAt(Now() + 2.0);
    EXPECT_EQ(Text("TutorialText0"), "");
    EXPECT_FALSE(Find("TutorialHand0")->activeSelf());
    // The next lesson's panel, shown for good, types in full.
    StepAt(Now() + 2.0);
    EXPECT_EQ(Text("TutorialText1"), assets.tutorial.parts[1]);
}

} // namespace
} // namespace GameTest
