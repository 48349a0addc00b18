#include "GameFixture.h"

#include <algorithm>

#include "content/UiKit.h"
#include "settings/Sensetivety.h"
#include "settings/SettingsController.h"
#include "settings/VibrationButton.h"

namespace GameTest {

using Quillnest::Cor::Settings::Sensetivety;
using Quillnest::Cor::Settings::SettingsController;

TEST(SensitivityLabel, CutsTheValueTextToThreeCharacters) {
    const std::pair<float, const char*> cases[] = {{1.0f, "1"},    {1.25f, "1.2"}, {12.5f, "12."},
                                                   {0.75f, "0.7"}, {0.5f, "0.5"},  {3.0f, "3"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(Sensetivety::LabelText(value), text) << value;
}

class Settings : public GameFixture {
protected:
    void OpenMenu() {
        Click("SettingsButton");
        ASSERT_TRUE(Find("SettingsMenu")->activeSelf());
    }
};

TEST_F(Settings, FreshInstallWritesNothingUntilTheMenuIsUsed) {
    Launch(2);
    RunFor(1.0);
    EXPECT_EQ(CountLines("save sensetivety"), 0);
    EXPECT_EQ(CountLines("save isOffSound"), 0);
    ASSERT_TRUE(SettingsController::Instance);
    EXPECT_EQ(SettingsController::Instance.Get()->GetSensetivety(), assets.settings.sensitivity);
    EXPECT_TRUE(engine->sound().on()) << "a fresh install has sound";
}

TEST_F(Settings, SliderSavesBothKeysOnEveryPhysicsStepWhileOpen) {
    store.SaveFloat("sensetivety", 0.75f);
    Launch(2);
    Step(2);
    // The click opens the menu in the pointer phase; its label starts from the full text.
    Click("SettingsButton");
    EXPECT_EQ(Text("SensitivityText"), "0.75");
    saves.clear();
    RunFor(1.0);
    EXPECT_EQ(Text("SensitivityText"), "0.7");
    // Fifty steps a second, both keys each time, vibration first.
    ASSERT_GE(saves.size(), 98u);
    EXPECT_LE(saves.size(), 102u);
    EXPECT_EQ(saves[0], "isOffVibration bool false");
    EXPECT_EQ(saves[1], "sensetivety float 0.75");

    Find("SensitivitySlider")->GetComponent<Platform::UiSlider>()->SetValue(1.25f);
    Step(2);
    EXPECT_EQ(Text("SensitivityText"), "1.2");
    EXPECT_EQ(store.LoadFloat("sensetivety", 0), 1.25f);

    Click("SettingsCloseButton");
    saves.clear();
    RunFor(0.5);
    EXPECT_TRUE(saves.empty());
}

// The game never saves a value outside the slider's range: it plays with the scene's value, and
// the slider saves that once the menu is open.
TEST_F(Settings, SavedValueOutsideTheRangeGivesWayToTheSceneValue) {
    store.SaveFloat("sensetivety", 50.0f);
    Launch(2);
    Step(2);
    OpenMenu();
    Step(3);
    EXPECT_EQ(store.LoadFloat("sensetivety", 0), assets.settings.sensitivity);
}

TEST_F(Settings, VibrationSwitchShowsItsLookAndSavesTheFlag) {
    Launch(2);
    Step(2);
    OpenMenu();
    Step();
    EXPECT_TRUE(Find("VibrationOn")->activeSelf());
    EXPECT_FALSE(Find("VibrationOff")->activeSelf());
    Click("VibrationOn"); // the on look turns vibration off
    EXPECT_FALSE(Find("VibrationOn")->activeSelf());
    EXPECT_TRUE(Find("VibrationOff")->activeSelf());
    EXPECT_TRUE(store.LoadBool("isOffVibration", false));
    ASSERT_TRUE(SettingsController::Instance);
    EXPECT_TRUE(SettingsController::Instance.Get()->ISOffVibration());
    Click("VibrationOff");
    EXPECT_FALSE(store.LoadBool("isOffVibration", true));
}

// The sound switch: off, no click, no purchase, no music is heard, in this launch and the next;
// its key is written on its own, and the vibration keys are left as they were.
TEST_F(Settings, SoundSwitchSilencesEverythingAndIsKeptForTheNextLaunch) {
    Launch(2);
    Step(2);
    EXPECT_EQ(CountLines("music camp"), 1);
    OpenMenu();
    Step();
    EXPECT_EQ(CountLines("sound button"), 1) << "the menu's button clicks";
    EXPECT_TRUE(Find("SoundOn")->activeSelf());
    EXPECT_FALSE(Find("SoundOff")->activeSelf());
    const size_t before = saves.size();
    Click("SoundOn"); // the on look switches sound off
    EXPECT_FALSE(Find("SoundOn")->activeSelf());
    EXPECT_TRUE(Find("SoundOff")->activeSelf());
    EXPECT_EQ(std::count(saves.begin() + static_cast<long>(before), saves.end(), "isOffSound bool true"), 1);
    EXPECT_FALSE(engine->sound().on());
    Click("VibrationOn");
    Click("SettingsCloseButton");
    Click("BuyButton");
    EXPECT_TRUE(store.LoadBool("isOffVibration", false));
    EXPECT_EQ(CountLines("sound "), 1) << "nothing after the switch";

    trace.clear();
    Launch(2);
    Step(2);
    EXPECT_FALSE(engine->sound().on());
    EXPECT_EQ(CountLines("music"), 0);
    OpenMenu();
    Click("SoundOff");
    EXPECT_FALSE(store.LoadBool("isOffSound", true));
    EXPECT_TRUE(engine->sound().on());
    EXPECT_EQ(CountLines("music camp"), 1) << "the camp's loop comes back with the sound";
    EXPECT_EQ(CountLines("sound button"), 1) << "and the click that brought it";
}

// A settings window in a scene that has no SettingsController: every use of the missing
// setting does nothing, the scene says so once, and nothing is saved.
TEST_F(Settings, WindowWithoutItsControllerDoesNothingAndWarnsOnce) {
    using Quillnest::Cor::Settings::VibrationButton;
    namespace Ui = Content::Ui;
    Launch(2);
    engine->RegisterScene(9, [](Platform::Scene& s) {
        Platform::GameObject& canvas = Ui::Canvas(s);
        Platform::GameObject& window = Ui::Panel(s, "SettingsMenu", canvas);
        auto& on =
            Ui::Button(s, "VibrationOn", window, {{0.3f, 0.5f}, {0, 0}, {170, 70}}, Ui::Colors::Green, "ON");
        auto& off =
            Ui::Button(s, "VibrationOff", window, {{0.7f, 0.5f}, {0, 0}, {170, 70}}, Ui::Colors::Grey, "OFF");
        auto& slider =
            Ui::Slider(s, "SensitivitySlider", window, {{0.5f, 0.8f}, {0, 0}, {460, 36}}, 0.2f, 3.0f, false);
        auto& label = Ui::Text(s, "SensitivityText", window, {{0.5f, 0.9f}, {0, 0}, {100, 50}}, "", 34.0f);
        auto& vibration = window.AddComponent<VibrationButton>();
        vibration.on = on.gameObject();
        vibration.off = off.gameObject();
        Ui::OnClick<VibrationButton>(on, vibration, [](VibrationButton& v) { v.OnAndOff(true); });
        Ui::OnClick<VibrationButton>(off, vibration, [](VibrationButton& v) { v.OnAndOff(false); });
        auto& sensitivity = window.AddComponent<Sensetivety>();
        sensitivity._slider = slider;
        sensitivity.textSensetivety = label;
    });
    engine->LoadScene(9);
    Step();
    ASSERT_EQ(scene().buildIndex(), 9);
    saves.clear();
    warnings.clear();
    Click("VibrationOn");
    Click("VibrationOff");
    RunFor(0.5); // the slider asks on every physics step
    EXPECT_TRUE(saves.empty());
    EXPECT_TRUE(Find("VibrationOn")->activeSelf());
    EXPECT_TRUE(Find("VibrationOff")->activeSelf()); // no setting to show
    EXPECT_EQ(Text("SensitivityText"), "0.2");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no SettingsController in scene 9"), std::string::npos) << warnings[0];
}

} // namespace GameTest
