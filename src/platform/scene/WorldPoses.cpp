#include "platform/scene/WorldPoses.h"

namespace Platform {

std::uint32_t WorldPoses::Add() {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        poses_[slot] = Pose{};
        matrices_[slot] = {};
    } else {
        slot = SlotCount();
        poses_.emplace_back();
        matrices_.emplace_back();
        state_.emplace_back();
        links_.emplace_back();
        // Room for every slot to come back, so that giving one back never allocates.
        if (free_.capacity() < poses_.capacity()) free_.reserve(poses_.capacity());
    }
    state_[slot] = {clock_, true, true, true};
    return slot;
}

void WorldPoses::Remove(std::uint32_t slot) {
    assert(Holds(slot) && "a pose slot given back twice");
    Unlink(slot);
    for (std::uint32_t child = links_[slot].firstChild; child != kNone;) {
        const std::uint32_t next = links_[child].next;
        links_[child] = {kNone, links_[child].firstChild, kNone, kNone};
        child = next;
    }
    links_[slot] = Links{};
    state_[slot].held = false;
    free_.push_back(slot);
}

void WorldPoses::SetParent(std::uint32_t slot, std::uint32_t parent) {
    assert(Holds(slot) && (parent == kNone || Holds(parent)) && "a pose slot nobody holds");
    Unlink(slot);
    if (parent == kNone) return;
    Links& links = links_[slot];
    links.parent = parent;
    links.next = links_[parent].firstChild;
    if (links.next != kNone) links_[links.next].previous = slot;
    links_[parent].firstChild = slot;
}

void WorldPoses::Unlink(std::uint32_t slot) {
    Links& links = links_[slot];
    if (links.parent == kNone) return;
    if (links.previous != kNone)
        links_[links.previous].next = links.next;
    else
        links_[links.parent].firstChild = links.next;
    if (links.next != kNone) links_[links.next].previous = links.previous;
    links.parent = links.next = links.previous = kNone;
}

const char* WorldPoses::Problem() const {
    if (state_.size() != poses_.size() || matrices_.size() != poses_.size() || links_.size() != poses_.size())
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
        const Links& links = links_[slot];
        if (!state_[slot].held) {
            if (links.parent != kNone || links.firstChild != kNone) return "a free slot keeps links";
            continue;
        }
        std::uint32_t previous = kNone;
        for (std::uint32_t child = links.firstChild; child != kNone; child = links_[child].next) {
            if (child >= SlotCount() || !state_[child].held || links_[child].parent != slot)
                return "a slot's child list names a slot that is not its child";
            if (links_[child].previous != previous) return "a child list's back links disagree";
            previous = child;
        }
    }
    return nullptr;
}

} // namespace Platform
