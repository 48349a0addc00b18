/*
 * Turns the program's arguments into an Options value or a single error message, and writes the
 * help text from the same table. Each row of kOptions names an option, describes its value and
 * says how to store it, so ParseCommandLine only splits arguments, finds the row and reports
 * failures. Values are checked one by one as they are read, and rules between options once all are
 * read, so their order on the command line is free. The number and path helpers at the end work
 * without the table.
 */
#include "app/CommandLine.h"

#include "app/InputScript.h"
#include "content/Assets.h"
#include "content/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace App {
namespace {

// False when the value is malformed or out of range.
using Apply = bool (*)(Options&, const std::string& value);

// A row has either a flag or an apply function. The parser calls apply without a test whenever
// flag is null, so a row built without both would crash; Flag and Value each set the right one.
struct OptionInfo {
    std::string_view name;
    std::string_view valueName; // empty for flags
    std::string_view expected;  // what a value must be, for error messages
    std::string_view help;
    // A pointer to member, so a table row can name the field it switches on before an Options
    // object exists.
    bool Options::*flag = nullptr; // a flag's field
    Apply apply = nullptr;         // stores an option's value
    bool repeatable = false;       // a value option given twice is refused unless it adds up
};

OptionInfo Flag(std::string_view name, std::string_view help, bool Options::*flag) {
    return {name, {}, {}, help, flag, nullptr};
}

OptionInfo Value(std::string_view name, std::string_view valueName, std::string_view expected,
                 std::string_view help, Apply apply) {
    return {name, valueName, expected, help, nullptr, apply};
}

// A value option that may be given again and again, each time adding a value.
OptionInfo Repeatable(OptionInfo option) {
    // Wraps a finished row, so the other rows keep the default of being accepted once.
    option.repeatable = true;
    return option;
}

// Both ends are allowed: for 0 to 3, "3" passes and "4" is refused. Text that does not parse gives
// the same empty result.
template <typename T> std::optional<T> IntegerIn(const std::string& text, T low, T high) {
    std::optional<T> value = ParseInteger<T>(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// ParseNumber has already refused infinities and NaN, so the two comparisons are enough.
std::optional<double> NumberIn(const std::string& text, double low, double high) {
    std::optional<double> value = ParseNumber(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// Seconds of game time for --seconds and --fuzz: more than 0, at most a day.
std::optional<double> RunSeconds(const std::string& text) {
    std::optional<double> value = NumberIn(text, 0.0, kMaxRunSeconds);
    // NumberIn lets its lower end through, so zero is taken out here; "-0" compares equal to zero
    // and goes with it.
    if (!value || *value == 0.0) return std::nullopt;
    return value;
}

// A save key goes into --dump-save's space-separated lines, so it is one printable ASCII word.
bool IsSaveKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::optional<SetEntry> ParseSetEntry(std::string_view text) {
    // The key ends at the first equals sign and the type at the first colon after it, so the value
    // may contain both characters. "Gold=int:5" gives the key "Gold", the type "int" and the value
    // "5".
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || !IsSaveKey(text.substr(0, equals))) return std::nullopt;
    std::size_t colon = text.find(':', equals + 1);
    if (colon == std::string_view::npos) return std::nullopt;
    std::optional<Platform::SaveType> type =
        Platform::ParseSaveTypeName(std::string(text.substr(equals + 1, colon - equals - 1)));
    if (!type) return std::nullopt;
    std::optional<Platform::SaveValue> value =
        Platform::ParseSaveValue(*type, std::string(text.substr(colon + 1)));
    if (!value || (value->type == Platform::SaveType::Float && !std::isfinite(value->floatValue)))
        return std::nullopt;
    return SetEntry{std::string(text.substr(0, equals)), *value};
}

// Stores an optional when the parse succeeded.
template <typename T> bool Store(std::optional<T>& target, std::optional<T> value) {
    // On failure the target keeps what it had, and the result tells the parser to report the
    // value.
    if (value) target = value;
    return value.has_value();
}

// An empty path is refused because an empty string stands for an option not given, as
// CheckCombinations relies on for the screenshot.
bool StorePath(std::string& target, const std::string& value) {
    if (value.empty()) return false;
    target = value;
    return true;
}

// The help text lists the rows in this order. The lambdas capture nothing, which is what lets them
// convert to the plain function pointer in Apply.
const OptionInfo kOptions[] = {
    Flag("--help", "print this text and exit", &Options::help),
    Flag("--headless", "no window; game time is virtual and advances by a fixed frame step",
         &Options::headless),
    Value("--frame-step", "SEC", "a frame step in seconds from 0.000001 to 1",
          "the headless frame step, 0.000001 to 1 (default 1/60)",
          [](Options& o, const std::string& v) {
              // The default frame step is replaced only by a value within bounds.
              std::optional<double> step = NumberIn(v, kMinFrameStep, kMaxFrameStep);
              if (step) o.frameStep = *step;
              return step.has_value();
          }),
    Value("--save", "PATH", "a file path", "the save file; created when missing (default below)",
          [](Options& o, const std::string& v) { return StorePath(o.savePath, v); }),
    Repeatable(Value("--set", "KEY=TYPE:VALUE",
                     "KEY=TYPE:VALUE with KEY one printable ASCII word, TYPE bool, int, float or UnitType "
                     "and a VALUE of that type",
                     "write one value into the save store before launch (repeatable)",
                     [](Options& o, const std::string& v) {
                         std::optional<SetEntry> entry = ParseSetEntry(v);
                         // Entries are appended in the order given, and the same key may appear
                         // more than once.
                         if (entry) o.sets.push_back(*entry);
                         return entry.has_value();
                     })),
    Value("--scene", "N", "a scene index 0 to 3", "launch into scene N instead of the boot scene",
          [](Options& o, const std::string& v) { return Store(o.scene, IntegerIn(v, 0, 3)); }),
    Value("--seed", "N", "an unsigned 64-bit integer",
          "seed of the random numbers (default: from the clock; --trace prints it)",
          [](Options& o, const std::string& v) { return Store(o.seed, ParseInteger<std::uint64_t>(v)); }),
    Value("--seconds", "S", "a number of seconds greater than 0 and at most 86400 (24 h)",
          "after S seconds of game time (at most 86400), quit (the quit steps run)",
          [](Options& o, const std::string& v) { return Store(o.seconds, RunSeconds(v)); }),
    Value("--script", "FILE", "a file path, or - for standard input",
          "play the input events of FILE; - reads standard input",
          [](Options& o, const std::string& v) { return StorePath(o.scriptPath, v); }),
    Flag("--trace", "print the trace lines on standard output", &Options::trace),
    Flag("--dump-save", "at exit, print every save-store entry, sorted by key: KEY TYPE VALUE",
         &Options::dumpSave),
    Value("--autoplay", "N", "a battle count of 0 or more",
          "a built-in player plays the first launch (tutorial included) and N battles",
          [](Options& o, const std::string& v) {
              return Store(o.autoplay, IntegerIn(v, 0, std::numeric_limits<int>::max()));
          }),
    Value("--autoplay-hero", "PLAN", "idle", "with --autoplay: idle leaves the hero standing",
          [](Options& o, const std::string& v) {
              // "idle" is the one plan accepted; any other word leaves the flag false, and
              // returning it makes the parser refuse the value.
              o.autoplayIdleHero = v == "idle";
              return o.autoplayIdleHero;
          }),
    Value("--fuzz", "SECONDS", "a number of seconds greater than 0 and at most 86400 (24 h)",
          "random inputs over SECONDS of game time; invariants checked each frame",
          [](Options& o, const std::string& v) { return Store(o.fuzz, RunSeconds(v)); }),
    Value("--screenshot", "FILE", "a file path",
          "after --frames N frames, write a PNG of the window to FILE and quit",
          [](Options& o, const std::string& v) { return StorePath(o.screenshotPath, v); }),
    Value("--frames", "N", "a frame count from 1 to 10000000", "the frame count for --screenshot",
          [](Options& o, const std::string& v) {
              return Store(o.frames, IntegerIn(v, 1, static_cast<int>(kMaxRunFrames)));
          }),
    Flag("--fps", "show the frame rate over the window", &Options::fps),
    Value("--assets", "DIR", "a folder path", "read the tuning data from DIR instead of the game's assets",
          [](Options& o, const std::string& v) { return StorePath(o.assetsPath, v); }),
};

// Names must match in full, with no abbreviations. The pointer leads into the static table, so the
// parser can recognise a repeated option by comparing addresses.
const OptionInfo* FindOption(std::string_view name) {
    for (const OptionInfo& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// For a missing scene number this reads "--scene: expected a scene index 0 to 3, got nothing".
std::string Expected(const OptionInfo& option, const std::string& got) {
    return std::string(option.name) + ": expected " + std::string(option.expected) + ", got " + got;
}

// The empty first member is what marks a result as failed.
CommandLineResult Fail(std::string error) {
    return {std::nullopt, std::move(error)};
}

std::string NotAnOption(const std::string& arg) {
    // A lone "-" is not treated as an option. Only the part before the equals sign is quoted, so
    // "--sed=4" is reported as "--sed".
    if (arg.size() > 1 && arg[0] == '-') {
        return "unknown option " + QuoteForMessage(arg.substr(0, arg.find('='))) +
               " (ranks --help lists the options)";
    }
    return "unexpected argument " + QuoteForMessage(arg) + " (options start with --)";
}

// Options that only make sense together; checked once every option is read.
std::string CheckCombinations(const Options& options) {
    // With --help the combination rules are skipped, though a malformed option has already failed
    // before this point.
    if (options.help) return {};
    bool screenshot = !options.screenshotPath.empty();
    if (screenshot && !options.frames) return "--screenshot: needs --frames N as well";
    if (!screenshot && options.frames) return "--frames: needs --screenshot FILE as well";
    if (screenshot && options.headless)
        return "--screenshot: needs a window, so it cannot go with --headless";
    // Checked here and not in the option's own row because --frame-step may come after --seconds.
    if (options.seconds)
        return CheckRunFrames("--seconds " + NumberText(*options.seconds), *options.seconds,
                              options.frameStep);
    return {};
}

// An unset variable arrives as null and an empty one starts with the terminator, so both count as
// not absolute.
bool IsAbsolutePath(const char* path) {
    return path != nullptr && path[0] == '/';
}

} // namespace

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [last, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "1.5s" stops at the s and is refused. from_chars accepts
    // "inf" and "nan", which is why the finite test is needed, and it ignores the locale, so the
    // decimal sign is always a point.
    if (ec != std::errc{} || last != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Writes the shortest text that reads back as the same double, such as "0.1"; 32 characters are
// enough for any double in this form.
std::string NumberText(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

namespace {
std::string WholeNumberText(double value) {
    // Fixed notation writes out every digit, and the largest double has 309 of them before the
    // point.
    char buffer[400];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::ceil(value), std::chars_format::fixed, 0);
    return ec == std::errc{} ? std::string(buffer, end) : NumberText(value);
}
} // namespace

// Returns an empty string when the run fits. A day at 1/60 s makes 5184000 frames and passes; at
// 0.001 s it makes 86400000, over the 10000000 allowed.
std::string CheckRunFrames(const std::string& what, double seconds, double frameStep) {
    const double frames = seconds / frameStep;
    // The half frame of slack absorbs rounding in the division, so a run of exactly the maximum is
    // not refused.
    if (frames <= static_cast<double>(kMaxRunFrames) + 0.5) return {};
    return what + " at a frame step of " + NumberText(frameStep) + " s makes " + WholeNumberText(frames) +
           " frames; a run has at most " + std::to_string(kMaxRunFrames) +
           " (use a longer --frame-step or a shorter run)";
}

// Reads from left to right and stops at the first error, so a failed result carries one message
// and no partly filled options.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    Options options;
    std::vector<const OptionInfo*> given; // value options seen so far
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::size_t equals = arg.find('=');
        // Only the first equals sign splits, so "--set=Gold=int:5" finds --set and leaves
        // "Gold=int:5" as its value.
        const OptionInfo* option = arg.starts_with("--") ? FindOption(arg.substr(0, equals)) : nullptr;
        if (option == nullptr) return Fail(NotAnOption(arg));

        std::optional<std::string> value;
        // Text after the equals sign is taken as it stands, even if empty or starting with "--".
        // That is the way to pass a value that the separate form below would take for an option.
        if (equals != std::string::npos) value = arg.substr(equals + 1);
        if (option->flag != nullptr) {
            // "--trace=" is refused too, since an empty value is still a value. Flags skip the
            // check for repeats below, so giving one twice does no harm.
            if (value)
                return Fail(std::string(option->name) + ": takes no value, got " + QuoteForMessage(*value));
            options.*option->flag = true;
            continue;
        }
        // Which of two values was meant is anyone's guess: `--save A --save B` is refused.
        if (!option->repeatable && std::find(given.begin(), given.end(), option) != given.end())
            return Fail(std::string(option->name) + ": given twice; it takes one value");
        given.push_back(option);
        // A following option is never taken as a value: `--save --trace` lacks its path.
        if (!value && i + 1 < args.size() && !args[i + 1].starts_with("--")) value = args[++i];
        // A single dash is let through as a value, so "--script -" works, and "--seed -5" gets as
        // far as the option's own check and fails there.
        if (!value) return Fail(Expected(*option, "nothing"));
        if (!option->apply(options, *value)) return Fail(Expected(*option, QuoteForMessage(*value)));
    }
    if (std::string error = CheckCombinations(options); !error.empty()) return Fail(error);
    return {options, {}};
}

std::string HelpText() {
    std::string text =
        "Usage: ranks [OPTION]...\n"
        "Runs Ranks of Nine, in a window or headless. Values go as --opt VALUE or --opt=VALUE.\n\n";
    for (const OptionInfo& option : kOptions) {
        std::string usage = "  " + std::string(option.name);
        if (!option.valueName.empty()) usage += " " + std::string(option.valueName);
        // Pads the usage to column 26 so that the help texts line up; a longer usage would still
        // be followed by two spaces.
        usage.resize(std::max<std::size_t>(usage.size() + 2, 26), ' ');
        text += usage + std::string(option.help) + "\n";
    }
    text += "\nDefault save file: $XDG_DATA_HOME/ranks-of-nine/save.db, else "
            "~/.local/share/ranks-of-nine/save.db.\n";
    // Most limits here come from the constants, but the frame step range is typed out, here and in
    // its table row, and has to be changed by hand along with kMinFrameStep and kMaxFrameStep.
    text += "Bounds: a frame step of 0.000001 to 1 s; --seconds, --fuzz and script times at most " +
            NumberText(kMaxRunSeconds) + " s\n(24 h of game time); at most " + std::to_string(kMaxRunFrames) +
            " frames a run; scripts up to " + Content::SizeText(kMaxScriptBytes) + ", lines up to " +
            std::to_string(kMaxScriptLineLength) + " characters;\nasset files up to " +
            Content::SizeText(Content::kMaxAssetFileBytes) + ".\n";
    text += "Exit status: 0 after a normal end, 2 for a bad command line or script line, 3 for bad assets,\n"
            "4 when another game is playing on the same save file.\n";
    return text;
}

// Takes the two variables as arguments, so the choice can be tried without touching the
// environment. Null, empty and relative values are passed over, and the last resort is a file in
// the working directory.
std::string DefaultSavePath(const char* xdgDataHome, const char* home) {
    if (IsAbsolutePath(xdgDataHome)) return std::string(xdgDataHome) + "/ranks-of-nine/save.db";
    if (IsAbsolutePath(home)) return std::string(home) + "/.local/share/ranks-of-nine/save.db";
    return "./ranks-of-nine-save.db";
}

std::string DefaultSavePath() {
    return DefaultSavePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

} // namespace App
