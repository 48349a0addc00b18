/*
 * Game-thread calls resolve names to clip indices and push commands. Render, on the audio thread,
 * drains the queue, mixes voices and loops into a cleared buffer and ends with Finish, which
 * applies the mute fade and then the limiter. Voices, loops and gains are changed only from
 * Render, so they need no lock.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
constexpr float kMaxDelay = 10.0f;       // seconds
constexpr float kLimiterRelease = 0.15f; // seconds for the limiter to let go by about two thirds
} // namespace

void Mixer::Play(std::string_view name, const SoundStart& start) {
    if (held_) return;
    const int clip = bank_.Find(name);
    if (clip < 0 || bank_.clip(clip).loop) return;
    Command c;
    c.kind = Command::Kind::Play;
    c.clip = clip;
    c.volume = std::clamp(start.volume, 0.0f, 1.0f);
    c.pitch = std::clamp(start.pitch, 0.25f, 4.0f);
    // The delay becomes a count of output samples: 0.5 s at 44100 Hz waits 22050 samples.
    c.wait =
        static_cast<int>(std::clamp(start.delay, 0.0f, kMaxDelay) * static_cast<float>(bank_.sampleRate()));
    commands_.Push(c);
}

void Mixer::PlayMusic(std::string_view name) {
    Command c;
    c.kind = Command::Kind::Music;
    c.clip = name.empty() ? -1 : bank_.Find(name);
    if (!name.empty() && (c.clip < 0 || !bank_.clip(c.clip).loop)) return; // no such loop: as it was
    commands_.Push(c);
}

void Mixer::SetMuted(bool muted) {
    Command c;
    c.kind = muted ? Command::Kind::Mute : Command::Kind::Unmute;
    commands_.Push(c);
}

int Mixer::playingVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

// Play and Music commands that arrive while muted are discarded, not kept for the unmute.
void Mixer::Apply(const Command& command) {
    switch (command.kind) {
    case Command::Kind::Play:
        if (!muted_) Start(command);
        break;
    case Command::Kind::Music:
        if (!muted_) ChangeMusic(command.clip);
        break;
    case Command::Kind::Mute:
        muted_ = true;
        break;
    case Command::Kind::Unmute:
        muted_ = false;
        break;
    }
}

void Mixer::Start(const Command& command) {
    // A free voice, else the one closest to its end: the least of a sound is lost.
    Voice* slot = nullptr;
    double leastLeft = 0.0;
    for (Voice& v : voices_) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        // Output samples until the voice ends: 44100 samples at position 4100 with step 2 leave
        // 20000, plus any wait.
        const double left =
            v.wait + (static_cast<double>(v.clip->samples.size()) - v.position) / static_cast<double>(v.step);
        if (!slot || left < leastLeft) {
            slot = &v;
            leastLeft = left;
        }
    }
    const SoundClip& clip = bank_.clip(command.clip);
    // Interpolation needs two neighbouring samples. Returning here, before the slot is written,
    // leaves the chosen voice playing.
    if (clip.samples.size() < 2) return;
    float step = command.pitch;
    if (clip.vary > 0.0f) {
        spread_ ^= spread_ << 13;
        spread_ ^= spread_ >> 17;
        spread_ ^= spread_ << 5;
        const float r = static_cast<float>(spread_ >> 8) * (2.0f / 16777216.0f) - 1.0f; // -1..1
        // Twelve semitones double the speed, so `vary` 12 gives a factor between 0.5 and 2.
        step *= std::exp2(clip.vary / 12.0f * r);
    }
    *slot = {&clip, 0.0, step, command.volume, command.wait};
}

void Mixer::ChangeMusic(int clip) {
    Loop& current = loops_[0];
    const SoundClip* next = clip >= 0 ? &bank_.clip(clip) : nullptr;
    if (next && next->samples.empty()) next = nullptr;
    // Asking for the loop already playing does not restart it.
    if (current.clip == next) {
        if (next) current.target = 1.0f;
        return;
    }
    if (current.clip) {
        // The old loop moves with its position and gain, so it fades from its present loudness; it
        // replaces a loop still fading in that slot.
        loops_[1] = current;
        loops_[1].target = 0.0f;
    }
    current = {next, 0, 0.0f, next ? 1.0f : 0.0f};
}

void Mixer::MixVoice(Voice& voice, float* out, int frames) {
    // The wait is used up across blocks: with 700 to wait and 512 frames, the first block stays
    // silent and the next starts at frame 188.
    int i = std::min(voice.wait, frames);
    voice.wait -= i;
    const float* s = voice.clip->samples.data();
    // Stopping at the last sample keeps `k + 1` inside the clip.
    const double last = static_cast<double>(voice.clip->samples.size() - 1);
    for (; i < frames; ++i) {
        if (voice.position >= last) {
            voice.clip = nullptr;
            return;
        }
        const auto k = static_cast<std::size_t>(voice.position);
        const auto f = static_cast<float>(voice.position - static_cast<double>(k));
        out[i] += (s[k] + (s[k + 1] - s[k]) * f) * voice.volume;
        voice.position += voice.step;
    }
}

void Mixer::MixLoop(Loop& loop, float* out, int frames) const {
    const float step = 1.0f / (kMusicFade * static_cast<float>(bank_.sampleRate()));
    const float* s = loop.clip->samples.data();
    const std::size_t size = loop.clip->samples.size();
    for (int i = 0; i < frames; ++i) {
        // The clamp makes the final step land exactly on the target, so the test for zero below is
        // reached.
        loop.gain += std::clamp(loop.target - loop.gain, -step, step);
        out[i] += s[loop.position] * loop.gain;
        if (++loop.position == size) loop.position = 0;
    }
    if (loop.gain <= 0.0f && loop.target <= 0.0f) loop.clip = nullptr;
}

void Mixer::Finish(float* out, int frames) {
    const auto rate = static_cast<float>(bank_.sampleRate());
    const float masterStep = 1.0f / (kMuteFade * rate);
    const float release = std::exp(-1.0f / (kLimiterRelease * rate));
    const float target = muted_ ? 0.0f : 1.0f;
    for (int i = 0; i < frames; ++i) {
        master_ += std::clamp(target - master_, -masterStep, masterStep);
        float x = out[i] * master_;
        // The held peak is never below this sample, so the scaled sample stays under the ceiling
        // (the clamp only takes the rounding off).
        limiter_ = std::max(std::abs(x), limiter_ * release);
        if (limiter_ > kCeiling) x *= kCeiling / limiter_;
        out[i] = std::clamp(x, -kCeiling, kCeiling);
    }
    // Sources are dropped only once the fade has reached silence, so muting does not click.
    if (muted_ && master_ <= 0.0f) {
        for (Voice& v : voices_)
            v.clip = nullptr;
        for (Loop& l : loops_)
            l.clip = nullptr;
    }
}

void Mixer::Render(float* out, int frames) {
    Command command;
    while (commands_.Pop(command))
        Apply(command);
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_)
        if (v.clip) MixVoice(v, out, frames);
    for (Loop& l : loops_)
        if (l.clip) MixLoop(l, out, frames);
    Finish(out, frames);
}

} // namespace Platform
