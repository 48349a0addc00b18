/*
 * Looks states up by name and reports transitions whose ends name no state, so a misspelt name
 * shows up as text.
 */
#include "platform/view/AnimatorController.h"

namespace Platform {

int AnimatorController::StateIndex(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> AnimatorController::Problems() const {
    std::vector<std::string> problems;
    for (const AnimatorTransition& t : transitions) {
        // An empty `from` means any state and is let through; an empty `to` gets no such
        // exemption.
        if (!t.from.empty() && StateIndex(t.from) < 0)
            problems.push_back("transition from unknown state \"" + t.from + "\"");
        if (StateIndex(t.to) < 0) problems.push_back("transition to unknown state \"" + t.to + "\"");
    }
    return problems;
}

} // namespace Platform
