#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <sstream>

namespace App {
namespace {

ScriptResult Parse(const std::string& script) {
    std::istringstream in(script);
    return ParseScript(in, "s.txt");
}

TEST(InputScript, ParsesEveryActionWithTimesAndComments) {
    const ScriptResult result = Parse("# a full run\n"
                                      "+0.5 probe LoadingBar\n"
                                      "1.5 click BattleButton   # start\n"
                                      "\n"
                                      "+0.5  press\tBlockButton\n"
                                      "+0.25 release BlockButton#held\n"
                                      "3 drag cell:0 cell:12 0.5\n"
                                      "3 drag screen:10.5,-20 screen:300,400 0\n"
                                      "   \t\n"
                                      "+1 stick MoveJoystick 0.5 -1 2.5\n"
                                      "\t+0 slider SensitivitySlider 0.75\r\n"
                                      "10 quit\n"
                                      "10 kill");
    ASSERT_TRUE(result.ok()) << result.error;
    const std::vector<ScriptEvent>& e = result.events;
    ASSERT_EQ(e.size(), 10u);

    const struct {
        int line;
        double time;
        ScriptAction action;
        const char* name;
        const char* text;
    } expected[] = {
        {2, 0.5, ScriptAction::Probe, "LoadingBar", "+0.5 probe LoadingBar"},
        {3, 1.5, ScriptAction::Click, "BattleButton", "1.5 click BattleButton"},
        {5, 2.0, ScriptAction::Press, "BlockButton", "+0.5  press\tBlockButton"},
        {6, 2.25, ScriptAction::Release, "BlockButton", "+0.25 release BlockButton"},
        {7, 3.0, ScriptAction::Drag, "", "3 drag cell:0 cell:12 0.5"},
        {8, 3.0, ScriptAction::Drag, "", "3 drag screen:10.5,-20 screen:300,400 0"},
        {10, 4.0, ScriptAction::Stick, "MoveJoystick", "+1 stick MoveJoystick 0.5 -1 2.5"},
        {11, 4.0, ScriptAction::Slider, "SensitivitySlider", "+0 slider SensitivitySlider 0.75"},
        {12, 10.0, ScriptAction::Quit, "", "10 quit"},
        {13, 10.0, ScriptAction::Kill, "", "10 kill"},
    };
    for (std::size_t i = 0; i < e.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(e[i].line, expected[i].line);
        EXPECT_DOUBLE_EQ(e[i].time, expected[i].time);
        EXPECT_EQ(e[i].action, expected[i].action);
        EXPECT_EQ(e[i].name, expected[i].name);
        EXPECT_EQ(e[i].text, expected[i].text);
    }

    EXPECT_EQ(e[4].from.kind, ScriptPoint::Kind::Cell);
    EXPECT_EQ(e[4].from.cell, 0);
    EXPECT_EQ(e[4].to.kind, ScriptPoint::Kind::Cell);
    EXPECT_EQ(e[4].to.cell, 12);
    EXPECT_EQ(e[4].seconds, 0.5);

    EXPECT_EQ(e[5].from.kind, ScriptPoint::Kind::Screen);
    EXPECT_EQ(e[5].from.x, 10.5f);
    EXPECT_EQ(e[5].from.y, -20.0f);
    EXPECT_EQ(e[5].to.kind, ScriptPoint::Kind::Screen);
    EXPECT_EQ(e[5].to.x, 300.0f);
    EXPECT_EQ(e[5].to.y, 400.0f);
    EXPECT_EQ(e[5].seconds, 0.0);

    EXPECT_EQ(e[6].x, 0.5f);
    EXPECT_EQ(e[6].y, -1.0f);
    EXPECT_EQ(e[6].seconds, 2.5);

    EXPECT_EQ(e[7].value, 0.75f);
}

TEST(InputScript, RoundingOfRelativeTimesIsNotGoingBackwards) {
    // 0.1 + 0.1 + 0.1 is a little more than 0.3 in doubles.
    const ScriptResult result = Parse("+0.1 click A\n+0.1 click A\n+0.1 click A\n0.3 click B\n");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.events.size(), 4u);
    EXPECT_GE(result.events[3].time, result.events[2].time);
}

TEST(InputScript, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    for (const char* script : {"", "\n\n", "# nothing\n   # still nothing"}) {
        const ScriptResult result = Parse(script);
        EXPECT_TRUE(result.ok()) << result.error;
        EXPECT_TRUE(result.events.empty());
    }
}

TEST(InputScript, BadLinesNameTheSourceAndLine) {
    const std::string time =
        "expected a time (seconds since launch, or +SECONDS after the previous line), got ";
    const std::string point = "expected cell:N (N 0 or more) or screen:X,Y, got ";
    const std::string axis = "expected a number from -1 to 1, got ";
    const struct {
        const char* script;
        std::string error;
    } cases[] = {
        {"1 click A\n\n# drag next\n4 drag cell:1",
         "s.txt:4: drag expects FROM TO SECONDS, got \"drag cell:1\""},
        {"click A", "s.txt:1: " + time + "\"click\""},
        {"-1 click A", "s.txt:1: " + time + "\"-1\""},
        {"+-1 click A", "s.txt:1: " + time + "\"+-1\""},
        {"++1 click A", "s.txt:1: " + time + "\"++1\""},
        {"nan click A", "s.txt:1: " + time + "\"nan\""},
        {"1.5x click A", "s.txt:1: " + time + "\"1.5x\""},
        {"2 click A\n1 click B", "s.txt:2: time 1 is earlier than the previous line's time 2"},
        {"1 click A\n+1 click B\n1.5 quit", "s.txt:3: time 1.5 is earlier than the previous line's time 2"},
        {"5 # only a time", "s.txt:1: expected an action after the time, got \"5\""},
        {"1 jump A", "s.txt:1: unknown action \"jump\" (expected click, press, release, drag, stick, slider, "
                     "probe, quit or kill)"},
        {"1 CLICK A", "s.txt:1: unknown action \"CLICK\" (expected click, press, release, drag, stick, "
                      "slider, probe, quit or kill)"},
        {"1 click", "s.txt:1: click expects NAME, got \"click\""},
        {"1 press A B", "s.txt:1: press expects NAME, got \"press A B\""},
        {"1 probe", "s.txt:1: probe expects NAME, got \"probe\""},
        {"1 slider S", "s.txt:1: slider expects NAME VALUE, got \"slider S\""},
        {"1 stick M 0 0", "s.txt:1: stick expects NAME X Y SECONDS, got \"stick M 0 0\""},
        {"1 quit now", "s.txt:1: quit takes no arguments, got \"quit now\""},
        {"1 drag cell:-1 cell:2 1", "s.txt:1: drag FROM: " + point + "\"cell:-1\""},
        {"1 drag cell:1.5 cell:2 1", "s.txt:1: drag FROM: " + point + "\"cell:1.5\""},
        {"1 drag screen:1e39,0 cell:2 1", "s.txt:1: drag FROM: " + point + "\"screen:1e39,0\""},
        {"1 drag cell:1 screen:1 1", "s.txt:1: drag TO: " + point + "\"screen:1\""},
        {"1 drag cell:1 screen:1,2,3 1", "s.txt:1: drag TO: " + point + "\"screen:1,2,3\""},
        {"1 drag cell:1 pixel:1,2 1", "s.txt:1: drag TO: " + point + "\"pixel:1,2\""},
        {"1 drag cell:1 cell:2 -0.5",
         "s.txt:1: drag SECONDS: expected a number of seconds, 0 or more, got \"-0.5\""},
        {"1 stick M 1.5 0 1", "s.txt:1: stick X: " + axis + "\"1.5\""},
        {"1 stick M 0 -1.01 1", "s.txt:1: stick Y: " + axis + "\"-1.01\""},
        {"1 stick M 0 0 0", "s.txt:1: stick SECONDS: expected a number of seconds greater than 0, got \"0\""},
        {"1 slider S high", "s.txt:1: slider VALUE: expected a number, got \"high\""},
        {"1 slider S inf", "s.txt:1: slider VALUE: expected a number, got \"inf\""},
        {"1 click A\n2 bogus\n3 click B",
         "s.txt:2: unknown action \"bogus\" (expected click, press, release, "
         "drag, stick, slider, probe, quit or kill)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptResult result = Parse(c.script);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.error);
    }
}

} // namespace
} // namespace App
