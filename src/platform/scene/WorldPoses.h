#pragma once
// The world poses of one scene's transforms, side by side in arrays indexed by each transform's
// slot: position, rotation and scale in one, the world matrices in another. Each is worked out
// when it is first read after a change of its transform or of an ancestor, and read from here
// until the next change; a matrix only when something asks for it (a child's pose, a drawing).

#include <cassert>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace Platform {

class WorldPoses {
public:
    // What a transform's world getters answer; the position is the parent's matrix applied to
    // the local position, not the last column of the transform's own matrix (the two round
    // differently).
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };

    static constexpr std::uint32_t kNone = ~0u;

    // A fresh slot, stale until its first read, with no parent.
    [[nodiscard]] std::uint32_t Add();
    // Gives the slot back; its children are left without a parent.
    void Remove(std::uint32_t slot);
    // The hierarchy as slots, so that a change marks a subtree stale walking these arrays in
    // order rather than objects scattered over the heap. `parent` may be kNone.
    void SetParent(std::uint32_t slot, std::uint32_t parent);
    [[nodiscard]] std::uint32_t ParentOf(std::uint32_t slot) const { return up_[slot].parent; }
    // Marks the slot and everything below it stale; below a slot whose pose and matrix are both
    // stale everything is stale already, and the walk stops there.
    void MarkSubtreeStale(std::uint32_t slot) {
        if (AllStale(slot)) return;
        MarkStale(slot);
        for (std::uint32_t child = down_[slot].firstChild; child != kNone; child = down_[child].next)
            MarkSubtreeStale(child);
    }

    [[nodiscard]] bool PoseStale(std::uint32_t slot) const { return StateOf(slot).poseStale; }
    [[nodiscard]] bool MatrixStale(std::uint32_t slot) const { return StateOf(slot).matrixStale; }
    // Both stale: then so is everything below (see Transform::Moved).
    [[nodiscard]] bool AllStale(std::uint32_t slot) const {
        return StateOf(slot).poseStale && StateOf(slot).matrixStale;
    }
    Pose& PoseAt(std::uint32_t slot) {
        assert(Holds(slot) && "a pose slot nobody holds");
        return poses_[slot];
    }
    const Pose& PoseAt(std::uint32_t slot) const {
        assert(Holds(slot) && "a pose slot nobody holds");
        return poses_[slot];
    }
    glm::mat4& MatrixAt(std::uint32_t slot) {
        assert(Holds(slot) && "a pose slot nobody holds");
        return matrices_[slot].m;
    }
    const glm::mat4& MatrixAt(std::uint32_t slot) const {
        assert(Holds(slot) && "a pose slot nobody holds");
        return matrices_[slot].m;
    }
    // Called when the slot turns stale: a change of its own transform or of an ancestor.
    void MarkStale(std::uint32_t slot) {
        assert(Holds(slot) && "a pose slot nobody holds");
        state_[slot] = {clock_, true, true, true};
    }
    void MarkPoseFresh(std::uint32_t slot) { state_[slot].poseStale = false; }
    void MarkMatrixFresh(std::uint32_t slot) { state_[slot].matrixStale = false; }

    // For a reader that visits poses now and then (the collider sync): the mark to pass to
    // MovedSince on the next visit. Every change after this call is newer than it.
    std::uint32_t Mark() { return clock_++; }
    // Whether the pose may differ from what it was at `mark`: stale, or stale at some moment
    // after the mark and read since.
    [[nodiscard]] bool MovedSince(std::uint32_t slot, std::uint32_t mark) const {
        const State& s = state_[slot];
        return s.poseStale || s.changedAt > mark;
    }

    std::uint32_t SlotCount() const { return static_cast<std::uint32_t>(poses_.size()); }
    std::uint32_t HeldCount() const { return SlotCount() - static_cast<std::uint32_t>(free_.size()); }
    [[nodiscard]] bool Holds(std::uint32_t slot) const { return slot < state_.size() && state_[slot].held; }
    // The free list and the held flags agree; empty when they do.
    [[nodiscard]] const char* Problem() const;

private:
    struct State {
        std::uint32_t changedAt = 0; // the clock when the pose last turned stale
        bool poseStale = true;
        bool matrixStale = true;
        bool held = false;
    };
    // The hierarchy's links, split: marking a subtree stale walks down alone (the first child,
    // the next sibling), so those are packed apart from the links up (the parent, the previous
    // sibling).
    struct DownLinks {
        std::uint32_t firstChild = kNone;
        std::uint32_t next = kNone;
    };
    struct UpLinks {
        std::uint32_t parent = kNone;
        std::uint32_t previous = kNone;
    };
    void Unlink(std::uint32_t slot);
    const State& StateOf(std::uint32_t slot) const {
        assert(Holds(slot) && "a pose slot nobody holds");
        return state_[slot];
    }
    // A matrix on a cache line of its own, not across two.
    struct alignas(64) LineMatrix {
        glm::mat4 m{1.0f};
    };
    std::vector<Pose> poses_;
    std::vector<LineMatrix> matrices_;
    std::vector<State> state_;
    std::vector<DownLinks> down_;
    std::vector<UpLinks> up_;
    std::vector<std::uint32_t> free_;
    std::uint32_t clock_ = 1;
};

} // namespace Platform
