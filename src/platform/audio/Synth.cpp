/*
 * Builds sounds as sample buffers. For each layer or note, AddLayer runs an oscillator through the
 * optional low-pass and high-pass filters, shapes it with the envelope and adds it to the output.
 * RenderSound clips layers at the buffer's end, while RenderMusic wraps notes round to the start.
 * Both then remove the mean and scale to the peak, in that order, because removing the mean
 * changes the loudest sample while scaling keeps a zero mean. Seeds come from the patch name and
 * an index, so the noise is repeatable.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A small fixed generator, so that noise is the same on every machine and every run.
class NoiseSource {
public:
    // An xorshift state of zero would stay zero for ever, so a zero seed is replaced.
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The top 24 bits fit a float exactly; they map 0 to -1 and the largest value to just
        // under 1.
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Rounds off the jump of a square or saw wave within one sample of it, which keeps high notes
// from folding back as harsh lower tones. `t` is the phase (0..1), `dt` the phase step.
float SmoothedJump(float t, float dt) {
    // The correction climbs from 0 to 1 just before the jump and from -1 back to 0 just after it.
    // With `dt` 0.1, phase 0.95 gives 0.25 and phase 0.05 gives -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class Oscillator {
public:
    // Keeps a reference to the layer, which must outlive the oscillator. The first noise value is
    // drawn here because Next draws one only when the phase wraps.
    Oscillator(const SoundLayer& layer, std::uint32_t seed) : layer_(layer), noise_(seed) {
        held_ = noise_.Next();
    }

    // The next sample at `frequency` Hz, one sample of `rate` later.
    float Next(float frequency, float rate) {
        // At most half a cycle per sample, so a single subtraction is enough to wrap the phase.
        const float dt = std::min(frequency / rate, 0.5f);
        const float t = phase_;
        phase_ += dt;
        const bool wrapped = phase_ >= 1.0f;
        if (wrapped) phase_ -= 1.0f;
        switch (layer_.wave) {
        case Wave::Sine:
            return std::sin(2.0f * kPi * t);
        case Wave::Triangle:
            return 1.0f - 4.0f * std::abs(t - 0.5f);
        case Wave::Saw:
            return 2.0f * t - 1.0f - SmoothedJump(t, dt);
        case Wave::Square: {
            const float duty = std::clamp(layer_.duty, 0.05f, 0.95f);
            float v = t < duty ? 1.0f : -1.0f;
            v += SmoothedJump(t, dt);
            // The falling edge lies at `duty`, so its phase is counted from there: with duty 0.25,
            // phase 0.1 becomes 0.85.
            float fall = t - duty;
            if (fall < 0.0f) fall += 1.0f;
            v -= SmoothedJump(fall, dt);
            return v;
        }
        case Wave::Noise:
            // At 441 Hz and a rate of 44100, each noise value is held for about 100 samples.
            if (wrapped) held_ = noise_.Next();
            return held_;
        }
        return 0.0f;
    }

private:
    const SoundLayer& layer_;
    NoiseSource noise_;
    float phase_ = 0.0f;
    float held_ = 0.0f;
};

// Two-pole low-pass (state-variable form, trapezoidal steps): stable at any cutoff.
class LowPass {
public:
    float Next(float x, float cutoff, float resonance, float rate) {
        if (cutoff != cutoff_) { // a steady cutoff keeps its coefficients
            cutoff_ = cutoff;
            // The tangent grows without bound towards half the sample rate, so the cutoff is held
            // at 0.45 of the rate.
            const float g = std::tan(kPi * std::min(cutoff, 0.45f * rate) / rate);
            // Damping falls from 2 with no resonance to 0.2 at the limit of 0.9; it never reaches
            // zero, where the filter would ring without end.
            const float k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.9f);
            a1_ = 1.0f / (1.0f + g * (g + k));
            a2_ = g * a1_;
            a3_ = g * a2_;
        }
        const float a1 = a1_, a2 = a2_, a3 = a3_;
        const float v3 = x - s2_;
        const float v1 = a1 * s1_ + a2 * v3;
        const float v2 = s2_ + a2 * s1_ + a3 * v3;
        // The two states carry the filter's memory to the next sample, so samples must be fed in
        // order and each layer needs its own filter.
        s1_ = 2.0f * v1 - s1_;
        s2_ = 2.0f * v2 - s2_;
        return v2;
    }

private:
    float cutoff_ = -1.0f;
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float s1_ = 0.0f, s2_ = 0.0f;
};

// One-pole high-pass.
class HighPass {
public:
    HighPass(float cutoff, float rate) {
        // The cutoff must be above zero; AddLayer passes at least 1 Hz, even when the filter goes
        // unused.
        const float rc = 1.0f / (2.0f * kPi * cutoff);
        a_ = rc / (rc + 1.0f / rate);
    }
    float Next(float x) {
        // Only changes of input get through: under a steady input the output shrinks by the factor
        // `a_` each sample.
        y_ = a_ * (y_ + x - x_);
        x_ = x;
        return y_;
    }

private:
    float a_ = 1.0f, x_ = 0.0f, y_ = 0.0f;
};

// Zero lengths are skipped before their division: an attack of 0 fails the first test, and a
// release of 0 returns silence. Halfway through the release the level is 0.25.
float Envelope(const SoundLayer& layer, float t) {
    if (t < layer.attack) return t / layer.attack;
    t -= layer.attack;
    if (t < layer.hold) return 1.0f;
    t -= layer.hold;
    if (t >= layer.release) return 0.0f;
    const float left = 1.0f - t / layer.release;
    return left * left; // falls fast, then tails off
}

// Adds `layer` (its delay aside) into `out` from sample `start`; `wrap` carries what runs past
// the end round to the beginning.
void AddLayer(const SoundLayer& layer, float rate, std::vector<float>& out, std::size_t start, bool wrap,
              std::uint32_t seed) {
    // The wrapped index below divides by the buffer's size.
    if (out.empty()) return;
    const float seconds = layer.attack + layer.hold + layer.release;
    const auto count = static_cast<std::size_t>(std::ceil(seconds * rate));
    Oscillator oscillator(layer, seed);
    LowPass lowPass;
    HighPass highPass(std::max(layer.highpass, 1.0f), rate);
    const float slide = layer.frequencyEnd > 0.0f ? layer.frequencyEnd / layer.frequency : 1.0f;
    const float cutoffEnd = layer.lowpassEnd > 0.0f ? layer.lowpassEnd : layer.lowpass;
    const float cutoffSlide = layer.lowpass > 0.0f ? cutoffEnd / layer.lowpass : 1.0f;
    // Slides are exponential: a fixed ratio per sample.
    const double perSample = count > 0 ? 1.0 / static_cast<double>(count) : 0.0;
    // Multiplying by this `count` times gives the whole slide. A slide from 440 to 880 Hz has
    // ratio 2, and passes about 622 Hz halfway. Doubles keep rounding from building up over many
    // samples.
    const double slideStep = std::pow(static_cast<double>(slide), perSample);
    const double cutoffStep = std::pow(static_cast<double>(cutoffSlide), perSample);
    double frequency = layer.frequency;
    double cutoff = layer.lowpass;
    for (std::size_t i = 0; i < count; ++i) {
        // With a buffer of 1000 samples and a start of 990, sample 15 lands at 5 when wrapping;
        // without wrapping, the layer is cut at the end.
        const std::size_t at = wrap ? (start + i) % out.size() : start + i;
        if (at >= out.size()) break;
        const float t = static_cast<float>(i) / rate;
        auto f = static_cast<float>(frequency);
        // Vibrato bends only this sample's copy, so it does not build up in the slide.
        if (layer.vibratoDepth != 0.0f)
            f *= std::exp2(layer.vibratoDepth / 12.0f * std::sin(2.0f * kPi * layer.vibratoRate * t));
        float v = oscillator.Next(f, rate);
        if (layer.lowpass > 0.0f) v = lowPass.Next(v, static_cast<float>(cutoff), layer.resonance, rate);
        if (layer.highpass > 0.0f) v = highPass.Next(v);
        out[at] += v * Envelope(layer, t) * layer.volume;
        frequency *= slideStep;
        cutoff *= cutoffStep;
    }
}

std::uint32_t Seed(const std::string& name, std::size_t index) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // The index gives layers of one sound different noise; index 0 leaves the name's hash as it
    // is.
    return h ^ static_cast<std::uint32_t>(index * 0x9E3779B9u);
}

void ScaleToPeak(std::vector<float>& samples, float peak) {
    float loudest = 0.0f;
    for (const float s : samples)
        loudest = std::max(loudest, std::abs(s));
    // Silence stays silence, and the division below is avoided.
    if (loudest <= 0.0f) return;
    const float gain = peak / loudest;
    for (float& s : samples)
        s *= gain;
}

// Takes the offset out of a one-shot sound without a step at either end: the mean is removed
// under a window that is zero at both ends, so the sound still starts and ends in silence.
void RemoveOffset(std::vector<float>& samples) {
    // With fewer than three samples the window is zero, or nearly so, throughout, and there would
    // be no weight to divide by.
    if (samples.size() < 3) return;
    const double last = static_cast<double>(samples.size() - 1);
    double sum = 0.0, weights = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double w = std::sin(std::numbers::pi * static_cast<double>(i) / last);
        sum += samples[i];
        weights += w * w;
    }
    // The correction `c * w * w` adds up to `c * weights`, which is the sum itself, so the mean
    // comes out at zero.
    const double c = sum / weights;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double w = std::sin(std::numbers::pi * static_cast<double>(i) / last);
        samples[i] -= static_cast<float>(c * w * w);
    }
}

} // namespace

std::vector<float> RenderSound(const SoundPatch& patch, int sampleRate) {
    const auto rate = static_cast<float>(sampleRate);
    float seconds = 0.0f;
    for (const SoundLayer& layer : patch.layers)
        seconds = std::max(seconds, layer.length());
    std::vector<float> out(static_cast<std::size_t>(std::ceil(seconds * rate)) + 1, 0.0f);
    for (std::size_t i = 0; i < patch.layers.size(); ++i) {
        const SoundLayer& layer = patch.layers[i];
        AddLayer(layer, rate, out, static_cast<std::size_t>(std::lround(layer.delay * rate)), false,
                 Seed(patch.name, i));
    }
    RemoveOffset(out);
    ScaleToPeak(out, patch.peak);
    return out;
}

std::vector<float> RenderMusic(const MusicPatch& patch, int sampleRate) {
    const double rate = sampleRate;
    const double stepSeconds = 60.0 / (static_cast<double>(patch.tempo) * patch.stepsPerBeat);
    // At tempo 100 with 2 steps a beat, a step lasts 0.3 s; 32 steps make 9.6 s, or 423360 samples
    // at 44100 Hz.
    std::vector<float> out(static_cast<std::size_t>(std::lround(patch.steps * stepSeconds * rate)), 0.0f);
    if (out.empty()) return out;
    std::size_t seedIndex = 0;
    for (const MusicTrack& track : patch.tracks) {
        if (track.steps <= 0) continue;
        for (int from = 0; from < patch.steps; from += track.steps) {
            for (const MusicNote& note : track.notes) {
                SoundLayer layer = track.voice;
                layer.delay = 0.0f;
                layer.frequency = note.frequency;
                // A voice sliding from 440 to 220 Hz makes an 880 Hz note slide to 440.
                if (track.voice.frequencyEnd > 0.0f)
                    layer.frequencyEnd = note.frequency * track.voice.frequencyEnd / track.voice.frequency;
                // Attack and hold together fill the note's length, so its release rings on into
                // the following steps. A note shorter than the attack gets no hold.
                layer.hold = std::max(0.0f, static_cast<float>(note.length * stepSeconds) - layer.attack);
                const auto start =
                    static_cast<std::size_t>(std::lround((from + note.step) * stepSeconds * rate));
                // The seed index advances for every note, repeats included, so noise differs from
                // hit to hit.
                AddLayer(layer, static_cast<float>(rate), out, start, true, Seed(patch.name, seedIndex++));
            }
        }
    }
    // A loop has no silent ends to protect, so a plain shift removes the mean without disturbing
    // the seam.
    double sum = 0.0;
    for (const float s : out)
        sum += s;
    const auto mean = static_cast<float>(sum / static_cast<double>(out.size()));
    for (float& s : out)
        s -= mean;
    ScaleToPeak(out, patch.peak);
    return out;
}

std::optional<float> NoteFrequency(std::string_view name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t at = 1;
    if (name.size() == 3) {
        if (name[1] == '#')
            ++semitone;
        else if (name[1] == 'b')
            --semitone;
        else
            return std::nullopt;
        at = 2;
    }
    if (name[at] < '0' || name[at] > '8') return std::nullopt;
    const int octave = name[at] - '0';
    // Semitones from A4, whose place in its octave is 9. "C#5" gives 12 + 1 - 9 = 4, about 554.4
    // Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0f * std::exp2(static_cast<float>(fromA4) / 12.0f);
}

} // namespace Platform
