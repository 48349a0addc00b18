#pragma once
// The sound card: an SDL2 audio device that pulls the mixer's samples on SDL's audio thread.
// It pauses while the window is out of focus or hidden (minimised, in the background) and
// resumes after. A browser lets a page make sound only after the player has touched it, so
// there the device opens on the first pointer press; on the desktop it opens at once. Without
// any sound card the game plays silently.

#include "render/InputEvent.h"

#include <string>

namespace Platform {
class Mixer;
}

namespace Render {

// Whether the device waits for the first touch before it opens: true in a browser.
#ifdef __EMSCRIPTEN__
inline constexpr bool kAudioAfterFirstTouch = true;
#else
inline constexpr bool kAudioAfterFirstTouch = false;
#endif

class AudioDevice {
public:
    AudioDevice(Platform::Mixer& mixer, int sampleRate, bool afterFirstTouch = kAudioAfterFirstTouch);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Focus, visibility and the first touch; every window event may be passed.
    void Handle(const InputEvent& event);
    bool open() const { return device_ != 0; }
    bool playing() const; // open and not paused
    // Why the device did not open, when it tried and failed.
    const std::string& problem() const { return problem_; }

private:
    void Open();
    void UpdatePause();
    static void Fill(void* self, unsigned char* stream, int bytes);

    Platform::Mixer& mixer_;
    int sampleRate_;
    unsigned device_ = 0;
    bool subsystem_ = false;
    bool waitingForTouch_;
    bool focused_ = true;
    bool visible_ = true;
    std::string problem_;
};

} // namespace Render
