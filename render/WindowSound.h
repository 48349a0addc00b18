#pragma once
// The game's sounds on the sound card for as long as the window is open: renders the bank,
// feeds its mixer to the audio device and hands the engine's sound service to it. Window
// events pass through for focus, visibility and the first touch.

#include "platform/audio/Mixer.h"
#include "render/AudioDevice.h"
#include "render/InputEvent.h"

namespace Platform {
class Engine;
}

namespace Render {

class WindowSound {
public:
    WindowSound(Platform::Engine& engine, const Platform::SoundSet& sounds);
    ~WindowSound();
    WindowSound(const WindowSound&) = delete;
    WindowSound& operator=(const WindowSound&) = delete;

    void Handle(const InputEvent& event) { device_.Handle(event); }

private:
    Platform::Engine& engine_;
    Platform::SoundBank bank_;
    Platform::Mixer mixer_;
    AudioDevice device_; // closed first: its callback reads the mixer
};

} // namespace Render
