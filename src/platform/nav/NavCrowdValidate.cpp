/*
 * Cross-checks the crowd's books against one another and reports each disagreement as a line of
 * text, changing nothing. A pass over the slots counts the live ones and marks the Detour agents
 * they name, a pass over the free list marks the slots it lists, and the totals are then compared
 * with count_ and capacity_. BackendProblems gets the live count found here, not count_, so a
 * wrong count_ does not mislead it.
 */
#include "platform/nav/NavCrowd.h"

#include <algorithm>
#include <string>
#include <vector>

// The crowd's own bookkeeping, the same on the desktop and in the browser: slots, free list and
// count against one another. What the navigation library itself runs is the backend's to check.
namespace Platform {

std::string NavCrowd::Validate() const {
    std::string problems;
    auto problem = [&](const std::string& line) { problems += line + "\n"; };
    std::vector<bool> taken(static_cast<std::size_t>(std::max(capacity_, 0)), false);
    int live = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.generation == 0) problem("slot " + std::to_string(i) + " has generation 0");
        if (slot.agent < 0) continue;
        // Counted before the range check, so a slot naming an impossible agent still weighs in the
        // totals below. The `continue` then keeps its index away from `taken`, which has only
        // capacity_ entries.
        ++live;
        if (slot.agent >= capacity_) {
            problem("slot " + std::to_string(i) + " names Detour agent " + std::to_string(slot.agent));
            continue;
        }
        if (taken[slot.agent]) problem("two slots name Detour agent " + std::to_string(slot.agent));
        taken[slot.agent] = true;
        if (!RunsAgent(slot.agent))
            problem("slot " + std::to_string(i) + " names an agent the crowd does not run");
        if (slot.hasDestination && slot.destinationPoly == 0)
            problem("slot " + std::to_string(i) + " has a destination on no polygon");
    }
    if (live != count_)
        problem(std::to_string(count_) + " agents counted, " + std::to_string(live) + " live");
    if (count_ > capacity_) problem("more agents than room: " + std::to_string(count_));
    std::vector<bool> listed(slots_.size(), false);
    for (int index : freeSlots_) {
        if (index < 0 || static_cast<std::size_t>(index) >= slots_.size()) {
            problem("free slot " + std::to_string(index) + " past the slots");
            continue;
        }
        if (listed[index] || slots_[index].agent >= 0)
            problem("free slot " + std::to_string(index) + " is listed twice or taken");
        listed[index] = true;
    }
    // Catches a slot lost to both sides: with 4 slots, 3 live and an empty free list, 0 + 3 is not
    // 4.
    if (freeSlots_.size() + static_cast<std::size_t>(live) != slots_.size())
        problem("slots neither free nor taken");
    problems += BackendProblems(live);
    return problems;
}

} // namespace Platform
