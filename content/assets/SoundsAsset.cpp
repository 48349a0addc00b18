/*
 * Turns the sounds JSON into patches of numbers to render from, refusing bad input with the path
 * of the field at fault. ReadSoundsAsset goes down the tree: effects through ReadEffect to
 * ReadLayer, music through ReadMusic and ReadTrack to the same ReadLayer for the voice. The
 * readers extend the path string as they go, as in music[0].tracks[1].voice. Names are compared
 * last, when both lists are filled. The code after a failed check relies on Fail not returning.
 */
#include "content/assets/SoundsAsset.h"

#include "content/assets/AssetJson.h"
#include "platform/audio/Synth.h"
#include "shared/SoundNames.h"

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>

namespace Content {

namespace {

namespace Names = Quillnest::Cor::SoundNames;
using Json = AssetJson::Json;

constexpr float kMaxFrequency = 22050.0f; // half the sample rate

// A field a designer may leave out: its default then.
float Optional(const AssetJson& json, const Json& at, const std::string& key, float min, float max,
               float otherwise, const std::string& path) {
    // The default is returned as it is, without the range check; a value that is present must lie
    // in the range.
    return at.contains(key) ? json.Float(at, key, min, max, path + "." + key) : otherwise;
}

// A cutoff or slide target: 0 for none, else an audible frequency.
float OptionalFrequency(const AssetJson& json, const Json& at, const std::string& key,
                        const std::string& path) {
    const float f = Optional(json, at, key, 0.0f, kMaxFrequency, 0.0f, path);
    // The range above has to start at 0 to allow for none, so it would let a 5 through; this
    // closes the gap between 0 and 20.
    if (f > 0.0f && f < 20.0f) json.Fail(path + "." + key, "0 (none) or a frequency from 20 to 22050");
    return f;
}

// A misspelt field would be left out silently and its default used: it is refused instead.
void RejectUnknownFields(const AssetJson& json, const Json& at, std::initializer_list<const char*> known,
                         const std::string& path) {
    // Stops at the first unknown key and lists the known ones in the message. A field added to a
    // reader must also be added to its list, or files that use it are refused.
    for (const auto& item : at.items()) {
        const std::string& key = item.key();
        if (std::none_of(known.begin(), known.end(), [&key](const char* k) { return key == k; })) {
            std::string listed;
            for (const char* k : known)
                listed += (listed.empty() ? "" : ", ") + std::string(k);
            json.Fail(path + "." + key, "one of the fields " + listed);
        }
    }
}

Platform::SoundLayer ReadLayer(const AssetJson& json, const Json& at, const std::string& path) {
    if (!at.is_object()) json.Fail(path, "an object of layer fields");
    RejectUnknownFields(json, at,
                        {"wave", "frequency", "frequencyEnd", "duty", "delay", "attack", "hold", "release",
                         "volume", "vibratoDepth", "vibratoRate", "lowpass", "lowpassEnd", "resonance",
                         "highpass"},
                        path);
    // The fallbacks passed below are this fresh layer's own values, so a field left out keeps what
    // SoundLayer sets. The fields read by OptionalFrequency fall back to 0 instead.
    Platform::SoundLayer l;
    // The choice is cast straight to Wave, so the names here must stay in the order of that enum.
    l.wave = static_cast<Platform::Wave>(
        json.Choice(at, "wave", {"sine", "triangle", "square", "saw", "noise"}, path + ".wave"));
    l.frequency = Optional(json, at, "frequency", 20.0f, kMaxFrequency, l.frequency, path);
    l.frequencyEnd = OptionalFrequency(json, at, "frequencyEnd", path);
    l.duty = Optional(json, at, "duty", 0.05f, 0.95f, l.duty, path);
    l.delay = Optional(json, at, "delay", 0.0f, SoundsAsset::kMaxEffectSeconds, l.delay, path);
    l.attack = Optional(json, at, "attack", 0.0f, SoundsAsset::kMaxEffectSeconds, l.attack, path);
    l.hold = Optional(json, at, "hold", 0.0f, SoundsAsset::kMaxEffectSeconds, l.hold, path);
    l.release = Optional(json, at, "release", 0.001f, SoundsAsset::kMaxEffectSeconds, l.release, path);
    l.volume = Optional(json, at, "volume", 0.0f, 1.0f, l.volume, path);
    l.vibratoDepth = Optional(json, at, "vibratoDepth", 0.0f, 12.0f, l.vibratoDepth, path);
    l.vibratoRate = Optional(json, at, "vibratoRate", 0.0f, 50.0f, l.vibratoRate, path);
    l.lowpass = OptionalFrequency(json, at, "lowpass", path);
    l.lowpassEnd = OptionalFrequency(json, at, "lowpassEnd", path);
    l.resonance = Optional(json, at, "resonance", 0.0f, 0.9f, l.resonance, path);
    l.highpass = OptionalFrequency(json, at, "highpass", path);
    return l;
}

Platform::SoundPatch ReadEffect(const AssetJson& json, const Json& at, const std::string& path) {
    if (!at.is_object()) json.Fail(path, "an object with name, peak and layers");
    RejectUnknownFields(json, at, {"name", "peak", "vary", "layers"}, path);
    Platform::SoundPatch patch;
    patch.name = json.Name(at, "name", 24, "_", path + ".name");
    patch.peak = json.Float(at, "peak", 0.01f, 1.0f, path + ".peak");
    patch.vary = Optional(json, at, "vary", 0.0f, 12.0f, 0.0f, path);
    const Json& layers = json.Array(at, "layers", 1, SoundsAsset::kMaxLayers, path + ".layers");
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string where = path + ".layers[" + std::to_string(i) + "]";
        patch.layers.push_back(ReadLayer(json, layers[i], where));
        // The times have passed their own limits of 10 s, but they add up: a delay of 6 and a hold
        // of 5 are both in range and are refused here as 11.
        if (patch.layers.back().length() > SoundsAsset::kMaxEffectSeconds)
            json.Fail(where,
                      "a layer of at most 10 s from the sound's start (delay, attack, hold and release)");
    }
    return patch;
}

// "C4 - E4 . x": a note (or `x`, the voice's own frequency) starts on its step, `-` holds the
// note before it a step longer, `.` is a rest.
Platform::MusicTrack ReadTrack(const AssetJson& json, const Json& at, const std::string& path) {
    if (!at.is_object()) json.Fail(path, "an object with notes and voice");
    RejectUnknownFields(json, at, {"notes", "voice"}, path);
    Platform::MusicTrack track;
    // The voice comes first because an x in the notes takes its frequency.
    track.voice = ReadLayer(json, json.Field(at, "voice", path + ".voice"), path + ".voice");
    const Json& notes = json.Field(at, "notes", path + ".notes");
    const std::string expected = "steps apart by spaces: a note such as C4, F#3 or Bb5, x (the voice's own "
                                 "frequency), - (the note before held on) or . (a rest)";
    if (!notes.is_string()) json.Fail(path + ".notes", expected);
    std::istringstream steps(notes.get<std::string>());
    std::string token;
    int step = 0;
    // True while there is a note that a - can lengthen; the start of the string and a rest leave
    // none.
    bool holding = false;
    // The string C4 - E4 . x gives notes at steps 0, 2 and 4 with lengths 2, 1 and 1, and five
    // steps in all: held and silent tokens take a step too.
    for (; steps >> token; ++step) {
        const std::string where = path + ".notes[" + std::to_string(step) + "]";
        if (token == ".") {
            holding = false;
        } else if (token == "-") {
            // Passing this check also means that notes is not empty, which back() needs.
            if (!holding) json.Fail(where, "a note before a -");
            ++track.notes.back().length;
        } else {
            const std::optional<float> f =
                token == "x" ? std::optional(track.voice.frequency) : Platform::NoteFrequency(token);
            if (!f) json.Fail(where, expected);
            track.notes.push_back({step, 1, *f});
            holding = true;
        }
        // Steps count from 0, so step 511 is the 512th token and the next one is refused.
        if (step >= 512) json.Fail(path + ".notes", "at most 512 steps");
    }
    // An empty or blank string has no tokens; refusing it also keeps ReadMusic from taking a
    // remainder by zero steps.
    if (step == 0) json.Fail(path + ".notes", expected);
    track.steps = step;
    return track;
}

Platform::MusicPatch ReadMusic(const AssetJson& json, const Json& at, const std::string& path) {
    if (!at.is_object()) json.Fail(path, "an object with name, peak, tempo, stepsPerBeat, steps and tracks");
    RejectUnknownFields(json, at, {"name", "peak", "tempo", "stepsPerBeat", "steps", "tracks"}, path);
    Platform::MusicPatch music;
    music.name = json.Name(at, "name", 24, "_", path + ".name");
    music.peak = json.Float(at, "peak", 0.01f, 1.0f, path + ".peak");
    music.tempo = json.Float(at, "tempo", 30.0f, 300.0f, path + ".tempo");
    music.stepsPerBeat = json.Int(at, "stepsPerBeat", 1, 8, path + ".stepsPerBeat");
    music.steps = json.Int(at, "steps", 1, 512, path + ".steps");
    // The length depends on the fields above, so the check waits until they are set: 512 steps can
    // last too long at a slow tempo though both values are in range.
    if (music.seconds() > SoundsAsset::kMaxMusicSeconds)
        json.Fail(path + ".steps", "a loop of at most 60 s at its tempo");
    const Json& tracks = json.Array(at, "tracks", 1, SoundsAsset::kMaxTracks, path + ".tracks");
    for (size_t i = 0; i < tracks.size(); ++i) {
        const std::string where = path + ".tracks[" + std::to_string(i) + "]";
        music.tracks.push_back(ReadTrack(json, tracks[i], where));
        // A track has to fit the loop a whole number of times: 16 steps fit a loop of 64, while 24
        // leave 64 % 24 = 16 over and are refused.
        if (music.steps % music.tracks.back().steps != 0)
            json.Fail(where + ".notes", "a number of steps that " + std::to_string(music.steps) +
                                            " (the loop's steps) is a multiple of");
    }
    return music;
}

// Serves both lists, as Patch needs nothing but a name. Of two equal names the later one is
// reported; then the required names are looked for, and extra sounds are allowed.
template <typename Patch>
void RequireNames(const AssetJson& json, const std::vector<Patch>& patches, const char* list,
                  const auto& required) {
    for (size_t i = 0; i < patches.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (patches[i].name == patches[j].name)
                json.Fail(std::string(list) + "[" + std::to_string(i) + "].name",
                          "a name no other sound has");
    for (const char* name : required)
        if (std::none_of(patches.begin(), patches.end(), [name](const Patch& p) { return p.name == name; }))
            json.Fail(list, std::string("a sound named \"") + name + "\" (the game plays it)");
}

} // namespace

SoundsAsset ReadSoundsAsset(const AssetJson& json) {
    SoundsAsset sounds;
    const Json& effects = json.Array(json.root(), "effects", 1, 64);
    for (size_t i = 0; i < effects.size(); ++i)
        sounds.set.effects.push_back(ReadEffect(json, effects[i], "effects[" + std::to_string(i) + "]"));
    const Json& music = json.Array(json.root(), "music", 1, 8);
    for (size_t i = 0; i < music.size(); ++i)
        sounds.set.music.push_back(ReadMusic(json, music[i], "music[" + std::to_string(i) + "]"));
    // Effects and loops are found by name in one bank.
    for (size_t i = 0; i < sounds.set.music.size(); ++i)
        for (const Platform::SoundPatch& effect : sounds.set.effects)
            if (effect.name == sounds.set.music[i].name)
                json.Fail("music[" + std::to_string(i) + "].name", "a name no effect has");
    // These calls find duplicates inside one list, and the loop above has compared the two lists
    // with each other, so together they make a name unique across both.
    RequireNames(json, sounds.set.effects, "effects", Names::kEffects);
    RequireNames(json, sounds.set.music, "music", Names::kMusic);
    return sounds;
}

} // namespace Content
