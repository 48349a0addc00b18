/*
 * Builds script events directly, without the parser, so line and time stay 0 unless the caller
 * sets them.
 */
#pragma once
// Script lines made in code, for the built-in player: the same inputs a script file can give.

#include "app/InputScript.h"

#include <string>

namespace App::Inputs {

inline ScriptEvent Button(ScriptAction action, const std::string& name) {
    ScriptEvent e;
    e.action = action;
    e.name = name;
    // The text is just the name, without the action word a script line would start with.
    e.text = name;
    return e;
}
inline ScriptEvent Click(const std::string& name) {
    return Button(ScriptAction::Click, name);
}
inline ScriptEvent Press(const std::string& name) {
    return Button(ScriptAction::Press, name);
}
inline ScriptEvent Release(const std::string& name) {
    return Button(ScriptAction::Release, name);
}
// Both points keep the default kind, Cell, so only the cell numbers need setting. The text leaves
// out the duration.
inline ScriptEvent Drag(int fromCell, int toCell, double seconds) {
    ScriptEvent e;
    e.action = ScriptAction::Drag;
    e.from.cell = fromCell;
    e.to.cell = toCell;
    e.seconds = seconds;
    e.text = "drag cell:" + std::to_string(fromCell) + " cell:" + std::to_string(toCell);
    return e;
}
inline ScriptEvent Stick(const std::string& name, float x, float y, double seconds) {
    ScriptEvent e = Button(ScriptAction::Stick, name);
    e.x = x;
    e.y = y;
    e.seconds = seconds;
    return e;
}

} // namespace App::Inputs
