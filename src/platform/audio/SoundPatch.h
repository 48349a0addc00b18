#pragma once
// What a sound is made of: a few numbers per voice, from which the synthesiser renders it. No
// sound is recorded; the tuning data lists these and the game renders them when it starts.

#include <string>
#include <vector>

namespace Platform {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One voice of a sound: an oscillator (or noise) under an attack-hold-release envelope,
// sliding in pitch from `frequency` to `frequencyEnd` over its length, through an optional
// low-pass filter (which may slide too) and high-pass filter. Noise takes a new random value
// `frequency` times a second: low rates rumble, high ones hiss.
struct SoundLayer {
    Wave wave = Wave::Sine;
    float frequency = 440.0f;  // Hz
    float frequencyEnd = 0.0f; // Hz at the end of the layer; 0: no slide
    float duty = 0.5f;         // square: the share of each cycle spent high
    float delay = 0.0f;        // seconds after the sound's start
    float attack = 0.005f;     // seconds to full loudness
    float hold = 0.05f;        // seconds at full loudness
    float release = 0.1f;      // seconds from full loudness to nothing
    float volume = 1.0f;       // relative to the sound's other layers
    float vibratoDepth = 0.0f; // semitones
    float vibratoRate = 0.0f;  // Hz
    float lowpass = 0.0f;      // cutoff in Hz; 0: none
    float lowpassEnd = 0.0f;   // cutoff at the end; 0: as `lowpass`
    float resonance = 0.0f;    // of the low-pass, 0 to 0.9
    float highpass = 0.0f;     // cutoff in Hz; 0: none

    float length() const { return delay + attack + hold + release; }
};

// A sound effect: its layers mixed, then scaled so that its loudest sample reaches `peak`.
// Each start is pitched at random up to `vary` semitones up or down, so that a sound heard
// many times running (a melee's blows) does not repeat itself exactly.
struct SoundPatch {
    std::string name;
    float peak = 0.7f;
    std::vector<SoundLayer> layers;
    float vary = 0.0f;
};

// One note of a music track: from step `step`, `length` steps long.
struct MusicNote {
    int step = 0;
    int length = 1;
    float frequency = 440.0f;
};

// A track plays its notes with its voice; its pattern of `steps` steps repeats through the loop.
struct MusicTrack {
    SoundLayer voice; // frequency and hold come from each note; a slide keeps its ratio
    int steps = 16;
    std::vector<MusicNote> notes;
};

// A music loop: tracks over `steps` steps at `tempo` beats a minute, `stepsPerBeat` steps a
// beat. The end runs seamlessly into the start; its loudest sample reaches `peak`.
struct MusicPatch {
    std::string name;
    float peak = 0.3f;
    float tempo = 100.0f;
    int stepsPerBeat = 2;
    int steps = 32;
    std::vector<MusicTrack> tracks;

    float seconds() const {
        return static_cast<float>(steps) * 60.0f / (tempo * static_cast<float>(stepsPerBeat));
    }
};

// Every sound of a game.
struct SoundSet {
    std::vector<SoundPatch> effects;
    std::vector<MusicPatch> music;
};

} // namespace Platform
