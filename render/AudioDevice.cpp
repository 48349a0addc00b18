#include "render/AudioDevice.h"

#include "platform/audio/Mixer.h"

#include <SDL.h>

namespace Render {

namespace {
constexpr int kBlockFrames = 1024; // about 23 ms at 44.1 kHz: the delay from start to sound
} // namespace

AudioDevice::AudioDevice(Platform::Mixer& mixer, int sampleRate, bool afterFirstTouch)
    : mixer_(mixer), sampleRate_(sampleRate), waitingForTouch_(afterFirstTouch) {
    // Until the device plays, sounds started are dropped rather than kept for later.
    mixer_.SetHeld(true);
    if (!waitingForTouch_) Open();
}

AudioDevice::~AudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_); // waits for a running callback to end
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixer_.SetHeld(true);
}

void AudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ = SDL_GetError();
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = sampleRate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBlockFrames;
    want.callback = &AudioDevice::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts the mono float stream to whatever the card takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) problem_ = SDL_GetError();
    UpdatePause();
}

void AudioDevice::Fill(void* self, unsigned char* stream, int bytes) {
    auto& device = *static_cast<AudioDevice*>(self);
    device.mixer_.Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

bool AudioDevice::playing() const {
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

void AudioDevice::UpdatePause() {
    const bool play = device_ != 0 && focused_ && visible_;
    mixer_.SetHeld(!play);
    if (device_ != 0) SDL_PauseAudioDevice(device_, play ? 0 : 1);
}

void AudioDevice::Handle(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    switch (event.kind) {
    case Kind::PointerDown:
        if (waitingForTouch_) {
            waitingForTouch_ = false;
            Open();
        }
        return;
    case Kind::FocusLost:
        focused_ = false;
        break;
    case Kind::FocusGained:
        focused_ = true;
        break;
    case Kind::Hidden:
        visible_ = false;
        break;
    case Kind::Shown:
        visible_ = true;
        break;
    default:
        return;
    }
    UpdatePause();
}

} // namespace Render
