#pragma once
// Renders sounds from their parameters into mono float samples (-1..1) at kSampleRate. The same
// parameters give the same samples on every run: noise comes from a fixed seed per layer.

#include "platform/audio/SoundPatch.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Platform {

inline constexpr int kSampleRate = 44100;

// A sound effect, as long as its longest layer. Its mean is zero (no offset from silence)
// and its loudest sample is the patch's peak.
std::vector<float> RenderSound(const SoundPatch& patch, int sampleRate = kSampleRate);

// One pass of a music loop: notes that ring past the end sound on at the start, so the loop
// repeats without a seam. Its mean is zero and its loudest sample the patch's peak.
std::vector<float> RenderMusic(const MusicPatch& patch, int sampleRate = kSampleRate);

// The frequency of a note named like "A4" (440 Hz), "C#5" or "Bb3": a letter A to G, an
// optional '#' or 'b', an octave 0 to 8. Nothing for any other text.
std::optional<float> NoteFrequency(std::string_view name);

} // namespace Platform
