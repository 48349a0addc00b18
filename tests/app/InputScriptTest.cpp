/*
 * Feeds scripts held in memory, or a stream buffer that does not end, to ParseScript and checks
 * what comes back: the list of events for a good script, or one exact error message for a bad one.
 * The tables pair each input with its full expected result, so the wording of the messages is part
 * of what is tested. Good scripts pin down how times add up, how comments and blanks are dropped,
 * and which limits still pass. Bad ones pin down which check wins, which line is named and how the
 * offending text is quoted. The last tests cover input that is too large or that breaks while
 * being read.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <streambuf>

namespace App {
namespace {

// Takes a std::string rather than a C string, so a script can hold a NUL byte in the middle. The
// name given here is what the expected messages start with, as in "s.txt:4: ".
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
    // Must stop the test on a mismatch, because the loop below runs to e.size() and indexes
    // expected with it. A new event in the script needs a new row here and a new count.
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
        // Compared with a small tolerance because relative times are sums of doubles.
        EXPECT_DOUBLE_EQ(e[i].time, expected[i].time);
        EXPECT_EQ(e[i].action, expected[i].action);
        EXPECT_EQ(e[i].name, expected[i].name);
        EXPECT_EQ(e[i].text, expected[i].text);
    }

    // The checks from here on cover the fields that only some actions fill in. Indexes 4 and 5 are
    // the two drags, which share time 3: equal times are in order, only an earlier one is refused.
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
    // Zero seconds is valid for a drag, while the stick refuses it in the table of bad lines.
    EXPECT_EQ(e[5].seconds, 0.0);

    EXPECT_EQ(e[6].x, 0.5f);
    EXPECT_EQ(e[6].y, -1.0f);
    EXPECT_EQ(e[6].seconds, 2.5);

    EXPECT_EQ(e[7].value, 0.75f);
}

TEST(InputScript, RoundingOfRelativeTimesIsNotGoingBackwards) {
    // 0.1 + 0.1 + 0.1 is a little more than 0.3 in doubles.
    const ScriptResult result = Parse("+0.1 click A\n+0.1 click A\n+0.1 click A\n0.3 click B\n");
    // The three steps add up to about 0.30000000000000004 and the literal 0.3 is about 5.6e-17
    // below that, so a plain "earlier than the previous time" comparison would refuse the last
    // line.
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.events.size(), 4u);
    // Accepting the line is not enough. Events must stay in time order, so the last one may not
    // carry a time below the one before it, not even by a rounding error.
    EXPECT_GE(result.events[3].time, result.events[2].time);
}

TEST(InputScript, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    // A script without events is a success with an empty list, so callers cannot take an empty
    // list as a sign of failure.
    for (const char* script : {"", "\n\n", "# nothing\n   # still nothing"}) {
        const ScriptResult result = Parse(script);
        EXPECT_TRUE(result.ok()) << result.error;
        EXPECT_TRUE(result.events.empty());
    }
}

TEST(InputScript, BadLinesNameTheSourceAndLine) {
    // The long parts of the messages, shared by the rows below. Each is followed by the word that
    // was refused, in quotes, except for the last one, which follows the time as it was written.
    const std::string time =
        "expected a time (seconds since launch, or +SECONDS after the previous line), got ";
    const std::string point = "expected cell:N (N 0 or more) or screen:X,Y, got ";
    const std::string axis = "expected a number from -1 to 1, got ";
    const std::string drag = "expected a number of seconds from 0 to 86400, got ";
    const std::string stick = "expected a number of seconds greater than 0 and at most 86400, got ";
    const std::string past = "is past 86400 s, the end of the longest run (24 h of game time)";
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
        {"1 drag cell:1 cell:2 -0.5", "s.txt:1: drag SECONDS: " + drag + "\"-0.5\""},
        {"1 drag cell:1 cell:2 86400.5", "s.txt:1: drag SECONDS: " + drag + "\"86400.5\""},
        {"1 drag screen:nan,0 cell:2 1", "s.txt:1: drag FROM: " + point + "\"screen:nan,0\""},
        {"1 stick M 1.5 0 1", "s.txt:1: stick X: " + axis + "\"1.5\""},
        {"1 stick M 0 -1.01 1", "s.txt:1: stick Y: " + axis + "\"-1.01\""},
        {"1 stick M nan 0 1", "s.txt:1: stick X: " + axis + "\"nan\""},
        {"1 stick M 0 0 0", "s.txt:1: stick SECONDS: " + stick + "\"0\""},
        {"1 stick M 0 0 inf", "s.txt:1: stick SECONDS: " + stick + "\"inf\""},
        {"1 stick M 0 0 1e300", "s.txt:1: stick SECONDS: " + stick + "\"1e300\""},
        {"1 slider S high", "s.txt:1: slider VALUE: expected a number, got \"high\""},
        {"1 slider S inf", "s.txt:1: slider VALUE: expected a number, got \"inf\""},
        {"1 slider S nan", "s.txt:1: slider VALUE: expected a number, got \"nan\""},
        {"1 slider S -1e39", "s.txt:1: slider VALUE: expected a number, got \"-1e39\""},
        // No time goes past a day of game time, so every script ends.
        {"1e300 quit", "s.txt:1: time 1e300 " + past},
        {"86400.001 quit", "s.txt:1: time 86400.001 " + past},
        {"inf quit", "s.txt:1: " + time + "\"inf\""},
        {"-inf quit", "s.txt:1: " + time + "\"-inf\""},
        {"86400 click A\n+0.5 quit", "s.txt:2: time +0.5 " + past},
        {"+1e308 click A\n+1e308 quit", "s.txt:1: time +1e308 " + past},
        {"1 click A\n2 bogus\n3 click B",
         "s.txt:2: unknown action \"bogus\" (expected click, press, release, "
         "drag, stick, slider, probe, quit or kill)"},
    };
    // The checks in the loop do not stop the test, so one run reports each row that fails, and the
    // trace shows which script it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptResult result = Parse(c.script);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(InputScript, AcceptsTheBoundsAndNonAsciiComments) {
    // "1 click " is 8 characters, so this line is exactly as long as the limit allows. The table
    // of the next test holds the other side of it, a line one character longer.
    const std::string longest = "1 click " + std::string(kMaxScriptLineLength - 8, 'A');
    // The comment holds UTF-8 bytes, which would be an error anywhere else on a line. The drag
    // starts at 86400 and also lasts 86400 seconds: both limits include their end value, and the
    // two are not added together. The +0 after it stays on the limit.
    const ScriptResult result = Parse("1 click A # Gr\xc3\xb6\xc3\x9f\xe2\x86\x92\n" + longest +
                                      "\n86400 drag cell:0 cell:1 86400\n+0 stick M 1 -1 86400\n");
    // The error is cut before printing, since a failure here could involve a line of thousands of
    // characters.
    ASSERT_TRUE(result.ok()) << result.error.substr(0, 200);
    ASSERT_EQ(result.events.size(), 4u);
    EXPECT_EQ(result.events[1].name.size(), kMaxScriptLineLength - 8);
    EXPECT_EQ(result.events[3].time, 86400.0);
}

// However a bad line looks, its message is one short line: what it quotes is cut after 80
// characters (with "..." after the quote) and escaped, and it names the line.
TEST(InputScript, BadLinesAreQuotedShortAndEscaped) {
    const std::string time =
        "expected a time (seconds since launch, or +SECONDS after the previous line), got ";
    const std::string actions = " (expected click, press, release, drag, stick, slider, probe, quit or kill)";
    const std::string ascii = " is not printable ASCII (only a comment may hold other text), in ";
    // Exactly as long as a quote may be. Where a quote starts with 8 other characters, such as
    // "press A ", a80.substr(8) supplies the remaining 72.
    const std::string a80(80, 'A');
    // Errors about a byte or a line's length quote the line from its start, time included; errors
    // about an action's arguments quote from the action on. Columns are counted in bytes from 1,
    // so a bad byte after "1 click " and 80 letters is at column 89, past the cut, and only the
    // column and the byte's value tell where it is. The NUL row passes its length of 9, without
    // which the string would end at the NUL.
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        {std::string(200, 'x') + " click A", "s.txt:1: " + time + "\"" + std::string(80, 'x') + "\"..."},
        {std::string(200, '9') + " click A",
         "s.txt:1: time " + std::string(80, '9') +
             "... is past 86400 s, the end of the longest run (24 h of game time)"},
        {"1 click A\n2 " + std::string(100, 'j'),
         "s.txt:2: unknown action \"" + std::string(80, 'j') + "\"..." + actions},
        {"1 press A " + a80, "s.txt:1: press expects NAME, got \"press A " + a80.substr(8) + "\"..."},
        {"1 click A \"x\\y\"", "s.txt:1: click expects NAME, got \"click A \\\"x\\\\y\\\"\""},
        {"1 cl\"ck A", "s.txt:1: unknown action \"cl\\\"ck\"" + actions},
        // Bytes outside printable ASCII, wherever they are.
        {"1 click B\xc3\xa4ttle", "s.txt:1: byte \\xc3 at column 10" + ascii + "\"1 click B\\xc3\\xa4ttle\""},
        {"\n1 click A\x01"
         "B",
         "s.txt:2: byte \\x01 at column 10" + ascii + "\"1 click A\\x01B\""},
        {std::string("1 cl\0ck A", 9), "s.txt:1: byte \\x00 at column 5" + ascii + "\"1 cl\\x00ck A\""},
        {"1 \x7f", "s.txt:1: byte \\x7f at column 3" + ascii + "\"1 \\x7f\""},
        {"1 click " + a80 + "\xff",
         "s.txt:1: byte \\xff at column 89" + ascii + "\"1 click " + a80.substr(8) + "\"..."},
        // A line too long is refused as it is read, whatever follows it.
        {"1 click A\n\n1 click " + std::string(10 << 20, 'A') + "\n2 quit",
         "s.txt:3: a line is at most 4096 characters, got \"1 click " + a80.substr(8) + "\"..."},
        {std::string(kMaxScriptLineLength + 1, '\xfe'), "s.txt:1: a line is at most 4096 characters, got \"" +
                                                            [] {
                                                                // The cut is made on the 80 bytes of input, before
                                                                // escaping, so this quote grows to 320 characters.
                                                                // The row also shows that the length is checked
                                                                // before the bytes are.
                                                                std::string escaped;
                                                                for (int i = 0; i < 80; ++i)
                                                                    escaped += "\\xfe";
                                                                return escaped;
                                                            }() +
                                                            "\"..."},
    };
    for (const auto& c : cases) {
        // One script is over 10 MiB, so only its beginning goes into the trace.
        SCOPED_TRACE(c.script.substr(0, 100));
        const ScriptResult result = Parse(c.script);
        EXPECT_FALSE(result.ok());
        // A good line before the bad one leaves no event behind: a script is taken whole or not at
        // all.
        EXPECT_TRUE(result.events.empty());
        EXPECT_EQ(result.error, c.error);
    }
}

// Input that repeats a pattern for ever, or breaks with a read error once it has given `bytes`.
class EndlessInput : public std::streambuf {
public:
    // The pattern must not be empty, or the loop below would not end. The buffer holds whole
    // patterns, so it can be refilled without breaking one: "1 click A\n" has 10 bytes and fills
    // 4100.
    EndlessInput(std::string pattern, std::size_t failAfter = SIZE_MAX) : failAfter_(failAfter) {
        while (buffer_.size() < 4096)
            buffer_ += pattern;
    }

protected:
    int_type underflow() override {
        // The limit is checked only when the reader asks for more, so the input breaks after a
        // whole number of buffers. With failAfter 8192 and a buffer of 4100, two buffers or 8200
        // bytes are given first. An istream's reading functions catch the exception and set
        // badbit.
        if (given_ >= failAfter_) throw std::ios_base::failure("read error");
        given_ += buffer_.size();
        // Hands out the same bytes again. The pointers stay valid because the string is not
        // changed after construction.
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
        // Converts through the traits so that a byte of 0xff is not mistaken for the end of the
        // input.
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    std::string buffer_;
    std::size_t given_ = 0;
    std::size_t failAfter_;
};

TEST(InputScript, EndlessOrBrokenInputEndsWithOneLine) {
    const struct {
        std::string pattern;
        std::size_t failAfter;
        std::string error;
    } cases[] = {
        {"1 click A\n", SIZE_MAX, "stdin:1677722: a script is at most 16 MiB, this one is larger"},
        {std::string(1, '\0'), SIZE_MAX,
         "stdin:1: a line is at most 4096 characters, got \"" +
             [] {
                 std::string escaped;
                 for (int i = 0; i < 80; ++i)
                     escaped += "\\x00";
                 return escaped;
             }() +
             "\"..."},
        // A read that breaks off is an error, not the end of a shorter script.
        {"1 click A\n", 8192, "stdin:821: the script cannot be read any further"},
    };
    for (const auto& c : cases) {
        // Traced by the expected error, since one of the patterns is a NUL byte.
        SCOPED_TRACE(c.error);
        EndlessInput input(c.pattern, c.failAfter);
        std::istream in(&input);
        const ScriptResult result = ParseScript(in, "stdin");
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.events.empty());
    }
}

} // namespace
} // namespace App
