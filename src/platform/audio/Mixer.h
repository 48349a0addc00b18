#pragma once
// Mixes the started sounds into one stream: up to kVoices effects at once, each at its own
// volume and pitch, and one music loop (the previous one fades out under the next). The game
// thread starts and stops sounds through a lock-free queue; the audio thread renders. Nothing
// on the audio thread allocates, locks or waits. What comes out never passes kCeiling: a
// limiter lowers the whole mix for a moment when many loud sounds meet.

#include "platform/audio/CommandQueue.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Services.h"

#include <array>
#include <cstdint>

namespace Platform {

class Mixer final : public SoundOutput {
public:
    static constexpr int kVoices = 32;
    static constexpr float kCeiling = 0.95f;
    static constexpr float kMusicFade = 0.5f; // seconds for a loop to fade in or out
    static constexpr float kMuteFade = 0.01f; // seconds to silence when muted

    // The bank must outlive the mixer; it is only read.
    explicit Mixer(const SoundBank& bank) : bank_(bank) {}

    // Game thread. Unknown names are ignored.
    void Play(std::string_view name, const SoundStart& start) override;
    void PlayMusic(std::string_view name) override;
    void SetMuted(bool muted) override;
    // Set while the audio device is paused and renders nothing: effects started meanwhile are
    // dropped, so they do not all sound at once on resume.
    void SetHeld(bool held) { held_ = held; }

    // Audio thread: the next `frames` samples, mono, at the bank's sample rate.
    void Render(float* out, int frames);
    int playingVoices() const;
    bool musicPlaying() const { return loops_[0].clip != nullptr || loops_[1].clip != nullptr; }

private:
    struct Command {
        enum class Kind : std::uint8_t { Play, Music, Mute, Unmute };
        Kind kind = Kind::Play;
        int clip = -1; // -1 with Music: stop
        float volume = 1.0f;
        float pitch = 1.0f;
        int wait = 0; // samples
    };
    struct Voice {
        const SoundClip* clip = nullptr;
        double position = 0.0; // in the clip's samples
        float step = 1.0f;
        float volume = 1.0f;
        int wait = 0;
    };
    struct Loop {
        const SoundClip* clip = nullptr;
        std::size_t position = 0;
        float gain = 0.0f;
        float target = 0.0f;
    };

    void Apply(const Command& command);
    void Start(const Command& command);
    void ChangeMusic(int clip);
    static void MixVoice(Voice& voice, float* out, int frames);
    void MixLoop(Loop& loop, float* out, int frames) const;
    void Finish(float* out, int frames);

    const SoundBank& bank_;
    CommandQueue<Command, 256> commands_;
    bool held_ = false; // game thread

    // Audio thread from here on.
    std::array<Voice, kVoices> voices_{};
    std::array<Loop, 2> loops_{}; // the current loop, and the one fading out
    float master_ = 1.0f;
    bool muted_ = false;
    float limiter_ = 0.0f;               // the recent peak the limiter holds the mix under
    std::uint32_t spread_ = 0x2545F491u; // the random pitch of varied sounds
};

} // namespace Platform
