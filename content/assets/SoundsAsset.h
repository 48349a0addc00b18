#pragma once
// sounds.json: every sound of the game as the few numbers it is rendered from. Effects are
// layers of oscillators and noise under envelopes, filters and pitch slides (and may vary
// their pitch at random from start to start); music loops are tracks of notes, each played
// with such a layer.

#include "platform/audio/SoundPatch.h"

namespace Content {

class AssetJson;

struct SoundsAsset {
    static constexpr const char* kFile = "sounds.json";
    static constexpr size_t kMaxLayers = 8;
    static constexpr size_t kMaxTracks = 8;
    static constexpr float kMaxEffectSeconds = 10.0f;
    static constexpr float kMaxMusicSeconds = 60.0f;
    Platform::SoundSet set;
};

// Checks that every sound the game plays is there (by the names in shared/SoundNames.h).
SoundsAsset ReadSoundsAsset(const AssetJson& json);

} // namespace Content
