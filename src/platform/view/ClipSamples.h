#pragma once
// What the tracks of a controller's state clips give at the normalized times animators ask
// for, kept so that animators playing a state in step (soldiers that entered it on the same
// frame) work each time out once. A track's value depends on its keys and the time alone, so
// a kept value is the one sampling again would give, bit for bit, as long as the clips do not
// change once played.

#include "platform/view/ProceduralClip.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

class ClipSamples {
public:
    ClipSamples() = default;
    // A copy starts empty: the copied clips may be changed before the copy plays them.
    ClipSamples(const ClipSamples&) {}
    ClipSamples& operator=(const ClipSamples&) {
        states_.clear();
        return *this;
    }

    struct Track {
        glm::vec3 value{0.0f};                      // the track's value
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // a rotation track's Euler value turned
    };

    // Every track of `clip`, the clip of state `state`, at `time` (already wrapped or
    // clamped to 0..1). Holds until the next call.
    std::span<const Track> At(std::size_t state, const ProceduralClip& clip, float time);
    // Takes the room that At needs for `clip`, the clip of state `state`, ahead of its first
    // play; what At then gives is unchanged.
    void Prepare(std::size_t state, const ProceduralClip& clip);

private:
    // Per state, a few times side by side, each slot chosen by its time's bits; a time that
    // lands on a taken slot replaces what it held.
    static constexpr unsigned kSlotBits = 6;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    struct Table {
        std::vector<std::uint64_t> keys;  // by slot: the time's bits with bit 32 set, 0 empty
        std::vector<Track> tracks;        // by slot, by track
        std::vector<std::size_t> cursors; // by track: where the last search ended
        std::size_t trackCount = 0;
    };
    static void Reset(Table& table, std::size_t trackCount);
    std::vector<Table> states_;
};

} // namespace Platform
