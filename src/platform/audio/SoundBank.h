#pragma once
// Every sound of the game, rendered once and then only read: effects and music loops by name.

#include "platform/audio/SoundPatch.h"
#include "platform/audio/Synth.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct SoundClip {
    std::string name;
    std::vector<float> samples; // mono, -1..1
    bool loop = false;          // a music loop
    float vary = 0.0f;          // semitones of random pitch at each start
    float seconds(int sampleRate) const {
        return static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    }
};

class SoundBank {
public:
    explicit SoundBank(const SoundSet& set, int sampleRate = kSampleRate);

    int sampleRate() const { return sampleRate_; }
    // The clip's index, or -1 when there is none of that name.
    int Find(std::string_view name) const;
    const SoundClip& clip(int index) const { return clips_[static_cast<std::size_t>(index)]; }
    const std::vector<SoundClip>& clips() const { return clips_; }

private:
    int sampleRate_;
    std::vector<SoundClip> clips_;
};

} // namespace Platform
