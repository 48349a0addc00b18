/*
 * Presses the spell and block buttons and compares what they show, their sprite, slider and size,
 * with what the hero does. The spell button fills its slider over the recharge time, then sets
 * canSpell; a click casts, clears the flag and starts the next charge. Most tests run the real
 * battle scene, where the recharge time comes from the hero's stats, and one builds a bare scene
 * without them.
 */
#include "HeroFixture.h"

#include "hero/BlockButton.h"
#include "hero/HeroNames.h"
#include "hero/PlayerStat.h"
#include "hero/SpellButton.h"

namespace GameTest {
namespace {

namespace Names = Quillnest::Cor::HeroNames;
using Quillnest::Cor::SpellButton;

class ButtonsTest : public HeroFixture {
protected:
    void LaunchWithRecharge(float seconds) {
        // Has to be set before the launch, so that the button finds this time in the hero's stats.
        assets.heroes.heroes[0].spell = seconds;
        Launch(3);
        Step();
    }
    SpellButton& Spell() { return *Find("SpellButton")->GetComponent<SpellButton>(); }
    Platform::UiSlider& Charge() { return *Spell().sliderSpell; }
    // Counted by the hero's animator, so a click that the button drops leaves the number as it
    // was.
    int Casts() { return Anim().TriggerCount(Names::Spell); }
};

TEST_F(ButtonsTest, TheSpellChargesOverTheRechargeTimeAndCastsOnlyWhenCharged) {
    LaunchWithRecharge(6.0f);
    EXPECT_FALSE(Spell().hasStarted()) << "its panel is hidden until the battle begins";
    RunUntil(kBattleBegins + 0.5);
    EXPECT_EQ(Spell().dilay, 6.0f) << "the hero's stat";
    EXPECT_EQ(Charge().maxValue, 6.0f);
    EXPECT_EQ(Spell().buttonImg->sprite, Spell().standart);
    const float charged = Charge().value();
    EXPECT_NEAR(charged, 0.5f, 0.02f) << "charging from the first frame the button is shown";
    EXPECT_GT(charged, 0.0f);
    Click("SpellButton");
    EXPECT_EQ(Casts(), 0) << "clicked while charging";
    RunFor(0.5);
    EXPECT_GT(Charge().value(), charged) << "the bar keeps filling";
    // About 7 s of charging for a recharge of 6: the bar has to stop at its maximum.
    RunFor(6.0);
    EXPECT_TRUE(Spell().canSpell);
    EXPECT_EQ(Spell().buttonImg->sprite, Spell().spell);
    EXPECT_EQ(Charge().value(), 6.0f);

    Click("SpellButton");
    EXPECT_EQ(Casts(), 1);
    EXPECT_FALSE(Spell().canSpell);
    EXPECT_EQ(Spell().buttonImg->sprite, Spell().standart);
    EXPECT_LT(Charge().value(), 0.1f) << "the next charge starts at once";
    Click("SpellButton");
    EXPECT_EQ(Casts(), 1);
}

TEST_F(ButtonsTest, ARechargeShorterThanTheSpellLetsItBeCastAgainButTheFirstCastEndsIt) {
    LaunchWithRecharge(1.0f);
    RunUntil(kBattleBegins + 1.1);
    ASSERT_TRUE(Spell().canSpell);
    const double first = Now();
    Click("SpellButton");
    // Recharged again after 1 s while the first spell is still running, so the second cast falls
    // inside it.
    RunFor(1.1);
    Click("SpellButton");
    EXPECT_EQ(Casts(), 2);
    // Measured from the first cast; 0.05 s on either side brackets the end of the spell.
    RunUntil(first + PlayerFight::kSpellSeconds - 0.05);
    EXPECT_TRUE(Fight().IsSpell());
    RunUntil(first + PlayerFight::kSpellSeconds + 0.05);
    EXPECT_FALSE(Fight().IsSpell()) << "not prolonged by the second cast";
}

TEST_F(ButtonsTest, AHeroWithoutStatsKeepsTheButtonsOwnRechargeTime) {
    // Replaces the fixture's engine, so Step and RunFor drive this bare scene. Its hero has a
    // PlayerFight but no stats for the button to read.
    engine = std::make_unique<Platform::Engine>(store, 7);
    engine->warningSink = [](const std::string&) {};
    SpellButton* button = nullptr;
    engine->RegisterScene(9, [&button](Platform::Scene& s) {
        s.CreateObject("Hero").AddComponent<PlayerFight>();
        button = &s.CreateObject("SpellButton").AddComponent<SpellButton>();
        // Set while the scene is being built, before the button starts and takes the slider's
        // maximum from this time.
        button->dilay = 4.0f;
        button->sliderSpell = s.CreateObject("Charge").AddComponent<Platform::UiSlider>();
    });
    engine->LoadSceneNow(9);
    Step();
    EXPECT_FALSE(button->_playerStat);
    EXPECT_EQ(button->dilay, 4.0f);
    EXPECT_EQ(button->sliderSpell->maxValue, 4.0f);
    RunFor(4.0);
    EXPECT_TRUE(button->canSpell);
}

TEST_F(ButtonsTest, TheBlockButtonShrinksWhileHeldAndGrowsBackOnRelease) {
    LaunchBattle();
    Platform::GameObject& button = *Find("BlockButton");
    auto& block = *button.GetComponent<Quillnest::Cor::BlockButton>();
    PressButton("BlockButton");
    EXPECT_EQ(block.imgButton->sprite, block.selectedButtonSprite);
    // Long enough for the change of size to finish, from 2.11 down to 1.8 and later back.
    RunFor(0.6);
    EXPECT_NEAR(button.transform.localScale.x, 1.8f, 1e-3f);
    ReleaseButton("BlockButton");
    EXPECT_EQ(block.imgButton->sprite, block.standartButtonSprite);
    RunFor(0.6);
    EXPECT_NEAR(button.transform.localScale.x, 2.11f, 1e-3f);
}

} // namespace
} // namespace GameTest
