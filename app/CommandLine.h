#pragma once
// The runner's command line, parsed into plain options. The options and their meaning are the
// stable interface of HEADLESS.md; keep them, and extend rather than change them.
//
// Every value option takes `--opt VALUE` or `--opt=VALUE`, once: a value option given twice is
// refused, except `--set`, which accumulates in order. A flag given twice is the flag.
//
// `--set KEY=TYPE:VALUE`: the key is everything before the first '=' (so a key cannot hold '=',
// but may hold ':'); the type runs from there to the next ':'; the value is the rest.

#include "platform/core/Text.h"
#include "platform/save/SaveStore.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace App {

// Bounds that keep every run finite and every number sane. A headless run's frame step lies in
// [kMinFrameStep, kMaxFrameStep]; --seconds, --fuzz and every script time stay within
// kMaxRunSeconds (24 hours of game time); and a run is at most kMaxRunFrames frames (its length
// over its frame step), so a tiny step cannot stretch it either.
inline constexpr double kMinFrameStep = 1e-6;
inline constexpr double kMaxFrameStep = 1.0;
inline constexpr double kMaxRunSeconds = 86400.0;
inline constexpr long long kMaxRunFrames = 10'000'000;

struct SetEntry {
    std::string key;
    Platform::SaveValue value;
};

struct Options {
    bool help = false;
    bool headless = false;
    double frameStep = 1.0 / 60.0;
    std::string savePath; // empty: the default path
    std::vector<SetEntry> sets;
    std::optional<int> scene;
    std::optional<std::uint64_t> seed;
    std::optional<double> seconds;
    std::string scriptPath; // "-" = stdin
    bool trace = false;
    bool dumpSave = false;
    std::optional<int> autoplay;
    bool autoplayIdleHero = false; // --autoplay-hero idle
    std::optional<double> fuzz;
    std::string screenshotPath;
    std::optional<int> frames;
    bool fps = false;
    std::string assetsPath; // empty: the game's own assets
};

struct CommandLineResult {
    std::optional<Options> options; // empty when the command line is bad
    std::string error;              // one line naming the option and what it expected
};

// `args` are the arguments without the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed by --help.
std::string HelpText();

// $XDG_DATA_HOME/ranks-of-nine/save.db, else $HOME/.local/share/ranks-of-nine/save.db, else
// ./ranks-of-nine-save.db. Unset, empty or relative variables are ignored.
std::string DefaultSavePath();
// The same from given variable values (null: unset).
std::string DefaultSavePath(const char* xdgDataHome, const char* home);

// Strict, locale-independent number parsing shared by the runner's parsers: the whole text must
// be the number (no sign '+', no spaces, no trailing junk).
template <typename T> std::optional<T> ParseInteger(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [last, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || last != end) return std::nullopt;
    return value;
}

// Finite numbers only: "nan", "inf" and out-of-range exponents are rejected.
std::optional<double> ParseNumber(std::string_view text);

// The shortest text that reads back as the same number ("0.5", "1e-06").
std::string NumberText(double value);

// What is wrong with a headless run of `seconds` at `frameStep`, or nothing: more than
// kMaxRunFrames frames. `what` names where the length came from ("--seconds 100").
std::string CheckRunFrames(const std::string& what, double seconds, double frameStep);

// Outside text in a message: cut at 80 characters and escaped (platform/core/Text.h).
using Platform::EscapeForMessage;
using Platform::kQuotedLength;
using Platform::QuoteForMessage;

} // namespace App
