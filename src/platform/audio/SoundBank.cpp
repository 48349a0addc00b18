/*
 * Renders the effects and then the music loops of a set at construction, so effects take the lower
 * indices. Find searches in that order, and the first of two equal names wins.
 */
#include "platform/audio/SoundBank.h"

namespace Platform {

SoundBank::SoundBank(const SoundSet& set, int sampleRate) : sampleRate_(sampleRate) {
    clips_.reserve(set.effects.size() + set.music.size());
    for (const SoundPatch& patch : set.effects)
        clips_.push_back({patch.name, RenderSound(patch, sampleRate), false, patch.vary});
    for (const MusicPatch& patch : set.music)
        clips_.push_back({patch.name, RenderMusic(patch, sampleRate), true});
}

int SoundBank::Find(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace Platform
