/*
 * Hands out and takes back the slots of the pose arrays; a returned slot waits on the free list
 * and is reset on reuse, so the indices of other slots never shift.
 */
#include "platform/scene/WorldPoses.h"

namespace Platform {

std::uint32_t WorldPoses::Add() {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        poses_[slot] = Pose{};
        matrices_[slot] = glm::mat4(1.0f);
    } else {
        slot = SlotCount();
        poses_.emplace_back();
        matrices_.emplace_back(1.0f);
        state_.emplace_back();
    }
    // Stamped with the current clock, which is later than any mark given out so far, so MovedSince
    // reports a reused slot as moved even after its first read.
    state_[slot] = {clock_, true, true, true};
    return slot;
}

void WorldPoses::Remove(std::uint32_t slot) {
    assert(Holds(slot) && "a pose slot given back twice");
    state_[slot].held = false;
    free_.push_back(slot);
}

const char* WorldPoses::Problem() const {
    if (state_.size() != poses_.size() || matrices_.size() != poses_.size())
        return "pose, matrix and state arrays differ in length";
    std::uint32_t unheld = 0;
    for (const State& s : state_)
        if (!s.held) ++unheld;
    if (unheld != free_.size()) return "the free list does not match the slots nobody holds";
    for (std::uint32_t slot : free_)
        if (slot >= state_.size() || state_[slot].held) return "a held slot is on the free list";
    for (const State& s : state_)
        if (s.changedAt > clock_) return "a pose changed later than the clock";
    return nullptr;
}

} // namespace Platform
