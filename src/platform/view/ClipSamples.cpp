#include "platform/view/ClipSamples.h"

#include "platform/scene/Transform.h"

#include <cstring>

namespace Platform {

ClipSamples::Table& ClipSamples::TableFor(std::size_t state, const ProceduralClip& clip) {
    if (state >= states_.size()) states_.resize(state + 1);
    Table& table = states_[state];
    const std::size_t count = clip.tracks.size();
    if (table.trackCount != count || table.keys.empty()) {
        table.keys.assign(kSlots, 0);
        table.tracks.assign(kSlots * count, Track{});
        table.cursors.assign(count, 1);
        table.trackCount = count;
    }
    return table;
}

std::span<const ClipSamples::Track> ClipSamples::At(std::size_t state, const ProceduralClip& clip,
                                                    float time) {
    Table& table = TableFor(state, clip);
    const std::size_t count = clip.tracks.size();
    std::uint32_t bits; // the web build's library has no std::bit_cast
    std::memcpy(&bits, &time, sizeof bits);
    const std::uint64_t key = bits | (std::uint64_t{1} << 32);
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
