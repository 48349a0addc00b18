/*
 * Reads an input script line by line into a list of timed events, or into one error that names the
 * source and line. ParseScript takes each line from ReadLine, strips its comment and outer blanks,
 * checks its bytes and hands it to ParseLine, which settles the time; ParseAction then finds the
 * verb in the kVerbs table and lets that row's parser fill in the arguments. Below ParseScript,
 * problems travel as strings, with an empty one meaning success, and single values as optionals.
 * The previous event's time is carried from line to line, which keeps event times from running
 * backwards. The first problem ends the parse.
 */
#include "app/InputScript.h"

#include "app/CommandLine.h"
#include "content/TextFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace App {
namespace {

using Tokens = std::vector<std::string_view>;

// Holds '\r', so a script with Windows line ends parses the same: ReadLine drops the '\n' and Trim
// drops the '\r'.
constexpr std::string_view kSpace = " \t\r\n\v\f";

// Relative times add up in floating point (0.1 + 0.1 + 0.1 > 0.3), so an absolute time that
// rounding puts a hair before the previous one still counts as the same moment.
constexpr double kTimeTolerance = 1e-9;

// The result is a view into `text`, and an empty one when there is nothing but blanks.
std::string_view Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A '#' starts a comment wherever it stands, even inside a word: "1 click a#b" is read as "1 click
// a". Without one, find gives npos and substr keeps the whole line.
std::string_view WithoutComment(std::string_view line) {
    return line.substr(0, line.find('#'));
}

// The tokens are views into `text`, not copies; ParseAction relies on that to find a token's
// offset. A last token with no blank after it makes `end` npos, and the next search from there
// ends the loop.
Tokens Split(std::string_view text) {
    Tokens tokens;
    std::size_t start = text.find_first_not_of(kSpace);
    while (start != std::string_view::npos) {
        std::size_t end = text.find_first_of(kSpace, start);
        tokens.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        start = text.find_first_not_of(kSpace, end);
    }
    return tokens;
}

// The range is checked before the cast because converting a double beyond float's range is
// undefined; "1e39" is refused here.
std::optional<float> ParseFloat(std::string_view text) {
    std::optional<double> value = ParseNumber(text);
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<double> NonNegative(std::string_view text) {
    std::optional<double> value = ParseNumber(text);
    if (!value || *value < 0.0) return std::nullopt;
    return *value == 0.0 ? 0.0 : *value; // "-0" reads as 0, not as a negative zero
}

// A drag's or a stick's duration: 0 to kMaxRunSeconds.
std::optional<double> Duration(std::string_view text) {
    std::optional<double> value = NonNegative(text);
    if (!value || *value > kMaxRunSeconds) return std::nullopt;
    return value;
}

// `12.5` or `+0.5` (after `previous`).
std::optional<double> ParseTime(std::string_view token, double previous) {
    // The '+' is taken off here because ParseNumber refuses one. After an event at 2, "+0.5" gives
    // 2.5, while "+-1" fails in NonNegative, so a relative time cannot step back.
    if (!token.starts_with('+')) return NonNegative(token);
    std::optional<double> delta = NonNegative(token.substr(1));
    if (!delta || !std::isfinite(previous + *delta)) return std::nullopt;
    return previous + *delta;
}

// Only the lower bound is checked; whether such a cell exists is not known here.
std::optional<ScriptPoint> ParseCell(std::string_view text) {
    std::optional<int> cell = ParseInteger<int>(text);
    if (!cell || *cell < 0) return std::nullopt;
    return ScriptPoint{ScriptPoint::Kind::Cell, *cell, 0.0f, 0.0f};
}

// Splits at the first comma. In "1,2,3" the second part is "2,3", which is not a whole number text
// and is refused. Negative coordinates pass.
std::optional<ScriptPoint> ParseScreen(std::string_view text) {
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::optional<float> x = ParseFloat(text.substr(0, comma));
    std::optional<float> y = ParseFloat(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return ScriptPoint{ScriptPoint::Kind::Screen, 0, *x, *y};
}

// `cell:N` or `screen:X,Y`.
std::optional<ScriptPoint> ParsePoint(std::string_view text) {
    constexpr std::string_view kCell = "cell:";
    constexpr std::string_view kScreen = "screen:";
    if (text.starts_with(kCell)) return ParseCell(text.substr(kCell.size()));
    if (text.starts_with(kScreen)) return ParseScreen(text.substr(kScreen.size()));
    return std::nullopt;
}

// `verbAndArgument` is the verb with the argument's name from the usage text, so a message starts
// like "drag FROM: expected".
std::string BadArgument(std::string_view verbAndArgument, std::string_view expected, std::string_view got) {
    return std::string(verbAndArgument) + ": expected " + std::string(expected) + ", got " +
           QuoteForMessage(got);
}

constexpr std::string_view kPointExpected = "cell:N (N 0 or more) or screen:X,Y";

// Each fills in the event's arguments and returns what is wrong with them, or nothing.
using ArgumentParser = std::string (*)(const Tokens& args, ScriptEvent& event);

// Any single token is accepted as a name; no list of known names is consulted here. As in the
// other parsers, indexing `args` relies on ParseAction having checked the count.
std::string ParseNameOnly(const Tokens& args, ScriptEvent& event) {
    event.name = args[0];
    return {};
}

std::string ParseNothing(const Tokens&, ScriptEvent&) {
    return {};
}

// Arguments are checked from left to right, so the leftmost bad one is reported, and the event is
// filled in only once all have passed. A duration of 0 is allowed, unlike for a stick.
std::string ParseDrag(const Tokens& args, ScriptEvent& event) {
    std::optional<ScriptPoint> from = ParsePoint(args[0]);
    if (!from) return BadArgument("drag FROM", kPointExpected, args[0]);
    std::optional<ScriptPoint> to = ParsePoint(args[1]);
    if (!to) return BadArgument("drag TO", kPointExpected, args[1]);
    std::optional<double> seconds = Duration(args[2]);
    if (!seconds) return BadArgument("drag SECONDS", "a number of seconds from 0 to 86400", args[2]);
    event.from = *from;
    event.to = *to;
    event.seconds = *seconds;
    return {};
}

// Both ends count as valid, and an out-of-range value is refused, not clamped.
std::optional<float> Axis(std::string_view text) {
    std::optional<float> value = ParseFloat(text);
    if (!value || *value < -1.0f || *value > 1.0f) return std::nullopt;
    return value;
}

std::string ParseStick(const Tokens& args, ScriptEvent& event) {
    constexpr std::string_view kAxisExpected = "a number from -1 to 1";
    std::optional<float> x = Axis(args[1]);
    if (!x) return BadArgument("stick X", kAxisExpected, args[1]);
    std::optional<float> y = Axis(args[2]);
    if (!y) return BadArgument("stick Y", kAxisExpected, args[2]);
    std::optional<double> seconds = Duration(args[3]);
    // Duration lets 0 through for drags, so a stick has to exclude it here. "-0" is caught too, as
    // NonNegative has already turned it into 0.
    if (!seconds || *seconds == 0.0)
        return BadArgument("stick SECONDS", "a number of seconds greater than 0 and at most 86400", args[3]);
    event.name = args[0];
    event.x = *x;
    event.y = *y;
    event.seconds = *seconds;
    return {};
}

// Any finite number that fits a float is taken; the slider's own range is not checked at this
// point.
std::string ParseSlider(const Tokens& args, ScriptEvent& event) {
    std::optional<float> value = ParseFloat(args[1]);
    if (!value) return BadArgument("slider VALUE", "a number", args[1]);
    event.name = args[0];
    event.value = *value;
    return {};
}

// One verb of the script language. Adding a verb means a row in kVerbs and also its word in the
// "unknown action" message of ParseAction, which is written out by hand.
struct ActionInfo {
    std::string_view word;
    ScriptAction action;
    std::string_view usage; // the arguments, for a line with too few or too many
    // Must cover the highest index that `parse` reads: the parsers use args[0] to args[arity - 1]
    // without a check of their own.
    std::size_t arity;
    ArgumentParser parse;
};

const ActionInfo kVerbs[] = {
    {"click", ScriptAction::Click, "NAME", 1, ParseNameOnly},
    {"press", ScriptAction::Press, "NAME", 1, ParseNameOnly},
    {"release", ScriptAction::Release, "NAME", 1, ParseNameOnly},
    {"drag", ScriptAction::Drag, "FROM TO SECONDS", 3, ParseDrag},
    {"stick", ScriptAction::Stick, "NAME X Y SECONDS", 4, ParseStick},
    {"slider", ScriptAction::Slider, "NAME VALUE", 2, ParseSlider},
    {"probe", ScriptAction::Probe, "NAME", 1, ParseNameOnly},
    {"quit", ScriptAction::Quit, "", 0, ParseNothing},
    {"kill", ScriptAction::Kill, "", 0, ParseNothing},
};

// The match is exact, so "Click" is unknown. The pointer leads into the static table and stays
// valid; null means no such verb.
const ActionInfo* FindVerb(std::string_view verb) {
    for (const ActionInfo& info : kVerbs) {
        if (info.word == verb) return &info;
    }
    return nullptr;
}

std::string WrongArity(const ActionInfo& info, std::string_view command) {
    std::string verb(info.word);
    if (info.arity == 0) return verb + " takes no arguments, got " + QuoteForMessage(command);
    return verb + " expects " + std::string(info.usage) + ", got " + QuoteForMessage(command);
}

// Parses the action part of a line (from the verb on) into `event`; returns what is wrong, or nothing.
std::string ParseAction(const Tokens& tokens, std::string_view text, ScriptEvent& event) {
    // Needs at least two tokens, which ParseLine has made sure of.
    const ActionInfo* info = FindVerb(tokens[1]);
    if (info == nullptr) {
        return "unknown action " + QuoteForMessage(tokens[1]) +
               " (expected click, press, release, drag, stick, slider, probe, quit or kill)";
    }
    Tokens args(tokens.begin() + 2, tokens.end());
    // Both pointers lie in the same text, so their difference is the verb's offset. In "1.5 drag a
    // b" it is 4, and the message quotes "drag a b" without the time.
    std::string_view command = text.substr(static_cast<std::size_t>(tokens[1].data() - text.data()));
    if (args.size() != info->arity) return WrongArity(*info, command);
    event.action = info->action;
    return info->parse(args, event);
}

// Parses one non-blank line (trimmed, without its comment); returns what is wrong, or nothing.
std::string ParseLine(std::string_view text, double previousTime, ScriptEvent& event) {
    // `text` must not be blank, or tokens[0] would not exist; ParseScript skips blank lines before
    // this.
    Tokens tokens = Split(text);
    std::optional<double> time = ParseTime(tokens[0], previousTime);
    if (!time) {
        return "expected a time (seconds since launch, or +SECONDS after the previous line), got " +
               QuoteForMessage(tokens[0]);
    }
    if (*time > kMaxRunSeconds + kTimeTolerance) {
        return "time " + EscapeForMessage(tokens[0]) + " is past " + NumberText(kMaxRunSeconds) +
               " s, the end of the longest run (24 h of game time)";
    }
    if (*time < previousTime - kTimeTolerance) {
        return "time " + EscapeForMessage(tokens[0]) + " is earlier than the previous line's time " +
               NumberText(previousTime);
    }
    if (tokens.size() < 2) return "expected an action after the time, got " + QuoteForMessage(text);
    // Lifts a time that is early by rounding alone up to the previous one. After three steps of
    // +0.1 the previous time is just above 0.3, and a line at "0.3" takes that time, so the events
    // stay in order.
    event.time = std::max(*time, previousTime);
    event.text = text;
    return ParseAction(tokens, text, event);
}

// What is wrong with the bytes of a line's event part, or nothing.
std::string CheckBytes(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte >= 0x20 && byte <= 0x7e) || kSpace.find(text[i]) != std::string_view::npos) continue;
        return "byte " + EscapeForMessage(text.substr(i, 1)) + " at column " + std::to_string(i + 1) +
               " is not printable ASCII (only a comment may hold other text), in " + QuoteForMessage(text);
    }
    return {};
}

// `Line` is the only outcome that carries a usable line; `End` means the input ended with nothing
// more to read, and the other three stop the parse with an error.
enum class LineRead { Line, End, TooLong, TooLarge, Failed };

// Reads the next line, without its '\n', keeping at most kMaxScriptLineLength characters: a
// longer line is refused as soon as it shows, so an endless one ends the read too.
LineRead ReadLine(std::istream& in, std::string& line, std::size_t& total) {
    line.clear();
    bool any = false;
    for (char c; in.get(c);) {
        any = true;
        if (++total > kMaxScriptBytes) return LineRead::TooLarge;
        // Tested before the length, so a line of exactly kMaxScriptLineLength characters followed
        // by '\n' is still accepted.
        if (c == '\n') return LineRead::Line;
        if (line.size() == kMaxScriptLineLength) return LineRead::TooLong;
        line += c;
    }
    // A read error wins over the characters already collected, so a partly read line is not taken
    // for a whole one. At a normal end, "a\nb" gives the lines a and b and then End, while "a\n"
    // gives a and then End, with no empty line in between.
    if (in.bad()) return LineRead::Failed;
    return any ? LineRead::Line : LineRead::End;
}

// For a line that is too long, `line` holds its first kMaxScriptLineLength characters, and the
// quoting cuts that further.
std::string ReadProblem(LineRead read, const std::string& line) {
    switch (read) {
    case LineRead::TooLong:
        return "a line is at most " + std::to_string(kMaxScriptLineLength) + " characters, got " +
               QuoteForMessage(line);
    case LineRead::TooLarge:
        return "a script is at most " + Content::SizeText(kMaxScriptBytes) + ", this one is larger";
    case LineRead::Failed:
        return "the script cannot be read any further";
    case LineRead::Line:
    case LineRead::End:
        break;
    }
    return {};
}

} // namespace

ScriptResult ParseScript(std::istream& in, const std::string& sourceName) {
    ScriptResult result;
    double previousTime = 0.0;
    std::size_t total = 0;
    std::string line;
    // Blank and comment lines are numbered too, so the number in an error matches the one an
    // editor shows.
    for (int number = 1;; ++number) {
        const LineRead read = ReadLine(in, line, total);
        if (read == LineRead::End) break;
        std::string error = ReadProblem(read, line);
        // A view into `line`, valid only until the next ReadLine clears it. The comment is gone
        // before CheckBytes runs, which is why comments may hold any bytes.
        std::string_view text = Trim(WithoutComment(line));
        if (error.empty()) error = CheckBytes(text);
        ScriptEvent event;
        event.line = number;
        if (error.empty() && !text.empty()) error = ParseLine(text, previousTime, event);
        if (!error.empty()) {
            result.error = sourceName + ":" + std::to_string(number) + ": " + error;
            // Drops the events parsed so far, so a failed script cannot be played in part.
            result.events.clear();
            return result;
        }
        if (text.empty()) continue;
        // Blank lines do not get here, so "+SECONDS" counts from the last event, or from 0 for the
        // first. It counts from that event's start: after a 2 s drag at 1, "+0.5" means 1.5, while
        // the drag is still under way.
        previousTime = event.time;
        result.events.push_back(std::move(event));
    }
    return result;
}

} // namespace App
