/*
 * Hands out the slots of the pose arrays and keeps the hierarchy between them as linked lists.
 * Each parent points to its first child, and siblings are joined both ways, so a slot can be taken
 * out without walking the list. Slots given back go on a free list and are used again before the
 * arrays grow. The arrays share one index and must keep the same length.
 */
#include "platform/scene/WorldPoses.h"

namespace Platform {

std::uint32_t WorldPoses::Add() {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        // A reused slot needs no link reset: Remove cleared its links when it was given back.
        poses_[slot] = Pose{};
        matrices_[slot] = {};
    } else {
        slot = SlotCount();
        poses_.emplace_back();
        matrices_.emplace_back();
        state_.emplace_back();
        down_.emplace_back();
        up_.emplace_back();
        // Room for every slot to come back, so that giving one back never allocates.
        if (free_.capacity() < poses_.capacity()) free_.reserve(poses_.capacity());
    }
    // Stamped with the present clock, so a reader holding an earlier mark sees a reused slot as
    // moved.
    state_[slot] = {clock_, true, true, true};
    return slot;
}

void WorldPoses::Remove(std::uint32_t slot) {
    assert(Holds(slot) && "a pose slot given back twice");
    Unlink(slot);
    for (std::uint32_t child = down_[slot].firstChild; child != kNone;) {
        // Read before the child's links are cleared, or the walk would lose the rest of the list.
        const std::uint32_t next = down_[child].next;
        down_[child].next = kNone;
        up_[child] = UpLinks{};
        child = next;
    }
    down_[slot].firstChild = down_[slot].next = kNone;
    up_[slot] = UpLinks{};
    state_[slot].held = false;
    free_.push_back(slot);
}

// Changes links only and marks nothing stale. The slot goes in front of the parent's children:
// with A then B listed, adding C gives C, A, B.
void WorldPoses::SetParent(std::uint32_t slot, std::uint32_t parent) {
    assert(Holds(slot) && (parent == kNone || Holds(parent)) && "a pose slot nobody holds");
    Unlink(slot);
    if (parent == kNone) return;
    const std::uint32_t next = down_[parent].firstChild;
    up_[slot].parent = parent;
    down_[slot].next = next;
    if (next != kNone) up_[next].previous = slot;
    down_[parent].firstChild = slot;
}

void WorldPoses::Unlink(std::uint32_t slot) {
    UpLinks& up = up_[slot];
    if (up.parent == kNone) return;
    const std::uint32_t next = down_[slot].next;
    // Without a previous sibling the slot is its parent's first child, so the parent's link is the
    // one to move on.
    if (up.previous != kNone)
        down_[up.previous].next = next;
    else
        down_[up.parent].firstChild = next;
    if (next != kNone) up_[next].previous = up.previous;
    up.parent = up.previous = kNone;
    down_[slot].next = kNone;
}

// Returns nullptr when all is in order, otherwise a text for the first mismatch. The lengths come
// first because the later checks index one array by another's size.
const char* WorldPoses::Problem() const {
    if (state_.size() != poses_.size() || down_.size() != poses_.size() ||
        matrices_.size() != poses_.size() || up_.size() != poses_.size())
        return "pose, matrix, state and link arrays differ in length";
    std::uint32_t unheld = 0;
    for (const State& s : state_)
        if (!s.held) ++unheld;
    if (unheld != free_.size()) return "the free list does not match the slots nobody holds";
    for (std::uint32_t slot : free_)
        if (slot >= state_.size() || state_[slot].held) return "a held slot is on the free list";
    for (const State& s : state_)
        if (s.changedAt > clock_) return "a pose changed later than the clock";
    for (std::uint32_t slot = 0; slot < SlotCount(); ++slot) {
        const DownLinks& down = down_[slot];
        if (!state_[slot].held) {
            if (up_[slot].parent != kNone || down.firstChild != kNone) return "a free slot keeps links";
            continue;
        }
        std::uint32_t previous = kNone;
        for (std::uint32_t child = down.firstChild; child != kNone; child = down_[child].next) {
            if (child >= SlotCount() || !state_[child].held || up_[child].parent != slot)
                return "a slot's child list names a slot that is not its child";
            // This also ends a list that runs in a circle: the first child met again would need a
            // second, different previous sibling.
            if (up_[child].previous != previous) return "a child list's back links disagree";
            previous = child;
        }
    }
    return nullptr;
}

} // namespace Platform
