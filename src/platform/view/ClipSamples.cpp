/*
 * Answers repeated samplings of a state's clip from a small table held per state. Both entry
 * points size that table through Reset when it is empty or its track count differs. At then hashes
 * the time's bits to a slot, and samples the tracks only when the slot's key differs.
 */
#include "platform/view/ClipSamples.h"

#include "platform/scene/Transform.h"

#include <cstring>

namespace Platform {

void ClipSamples::Prepare(std::size_t state, const ProceduralClip& clip) {
    if (state >= states_.size()) states_.resize(state + 1);
    Table& table = states_[state];
    if (table.trackCount != clip.tracks.size() || table.keys.empty()) Reset(table, clip.tracks.size());
}

void ClipSamples::Reset(Table& table, std::size_t trackCount) {
    table.keys.assign(kSlots, 0);
    table.tracks.assign(kSlots * trackCount, Track{});
    table.cursors.assign(trackCount, 1);
    table.trackCount = trackCount;
}

std::span<const ClipSamples::Track> ClipSamples::At(std::size_t state, const ProceduralClip& clip,
                                                    float time) {
    if (state >= states_.size()) states_.resize(state + 1);
    Table& table = states_[state];
    const std::size_t count = clip.tracks.size();
    if (table.trackCount != count || table.keys.empty()) Reset(table, count);
    std::uint32_t bits; // the web build's library has no std::bit_cast
    std::memcpy(&bits, &time, sizeof bits);
    // Bit 32 keeps time 0.0, whose bits are all zero, apart from an empty slot's key of 0.
    const std::uint64_t key = bits | (std::uint64_t{1} << 32);
    // The product wraps at 32 bits, and shifting it by 26 leaves a slot from 0 to 63.
    const std::size_t slot = (bits * 2654435761u) >> (32 - kSlotBits); // the product's top bits
    const std::span<Track> kept(table.tracks.data() + slot * count, count);
    if (table.keys[slot] == key) return kept;

    table.keys[slot] = key;
    for (std::size_t i = 0; i < count; ++i) {
        const ClipTrack& track = clip.tracks[i];
        Track& out = kept[i];
        out.value = track.Sample(time, table.cursors[i]);
        if (track.channel == ClipChannel::Rotation) out.rotation = EulerToQuat(out.value);
    }
    return kept;
}

} // namespace Platform
