#include "GameFixture.h"

#include "settings/Sensetivety.h"
#include "settings/SettingsController.h"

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
    EXPECT_EQ(SettingsController::Instance->GetSensetivety(), assets.settings.sensitivity);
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

TEST_F(Settings, SavedValueOutsideTheRangeIsMovedIntoIt) {
    store.SaveFloat("sensetivety", 50.0f);
    Launch(2);
    Step(2);
    OpenMenu();
    Step(3);
    EXPECT_EQ(store.LoadFloat("sensetivety", 0), assets.settings.sliderMax);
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
    EXPECT_TRUE(SettingsController::Instance->ISOffVibration());
    Click("VibrationOff");
    EXPECT_FALSE(store.LoadBool("isOffVibration", true));
}

} // namespace GameTest
