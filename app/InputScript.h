#pragma once
// Input scripts for the runner (`--script FILE`): one timed input event per line, as listed in
// HEADLESS.md. `#` starts a comment anywhere on a line; blank lines are ignored.
//
// A line starts with its time: absolute seconds of game time (`12.5`) or `+0.5`, relative to
// the previous event line (the first relative time counts from 0). Times never go backwards,
// and neither they nor drag and stick durations go past kMaxRunSeconds. A line's event part
// (before any comment) is printable ASCII, as every scene object's name is.

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace App {

struct ScriptPoint {
    enum class Kind { Cell, Screen };
    Kind kind = Kind::Cell;
    int cell = 0;       // Cell: the grid cell's indexPlatform
    float x = 0, y = 0; // Screen: reference-resolution pixels
};

enum class ScriptAction { Click, Press, Release, Drag, Stick, Slider, Probe, Quit, Kill };

struct ScriptEvent {
    int line = 0; // 1-based line number in the source
    double time = 0;
    ScriptAction action = ScriptAction::Quit;
    std::string name;     // click, press, release, stick, slider, probe
    ScriptPoint from, to; // drag
    float x = 0, y = 0;   // stick axes
    double seconds = 0;   // drag and stick duration
    float value = 0;      // slider
    std::string text;     // the line as written, trimmed, without its comment
};

// A script holds at most kMaxScriptBytes, in lines of at most kMaxScriptLineLength characters;
// reading stops at the first excess, so an endless input ends too.
inline constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxScriptLineLength = 4096;

struct ScriptResult {
    std::vector<ScriptEvent> events;
    // "SOURCE:LINE: what is wrong", one line however the input looks (what it quotes is cut and
    // escaped); parsing stops at the first bad line.
    std::string error;
    bool ok() const { return error.empty(); }
};

// `sourceName` names the input in error messages (the file name, or "stdin").
ScriptResult ParseScript(std::istream& in, const std::string& sourceName);

} // namespace App
