// The sound card's device as the window drives it, on SDL's silent driver: it pauses while
// the window is out of focus or hidden and plays again once both are back; in a browser it
// waits for the first touch before it opens.

#include "render/AudioDevice.h"
#include "platform/audio/Mixer.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace WindowTests {
namespace {

using Kind = Render::InputEvent::Kind;

Platform::SoundSet OneTone() {
    Platform::SoundSet set;
    Platform::SoundLayer tone;
    set.effects.push_back({"tone", 0.5f, {tone}});
    return set;
}

Render::InputEvent Event(Kind kind) {
    Render::InputEvent e;
    e.kind = kind;
    return e;
}

TEST(AudioDevice, PausesWhileOutOfFocusOrHiddenAndPlaysWhenBothAreBack) {
    setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card needed
    const Platform::SoundBank bank(OneTone());
    Platform::Mixer mixer(bank);
    Render::AudioDevice device(mixer, bank.sampleRate(), false);
    ASSERT_TRUE(device.open()) << device.problem();
    EXPECT_TRUE(device.playing());
    const struct {
        Kind event;
        bool playing;
    } steps[] = {
        {Kind::FocusLost, false},  {Kind::FocusGained, true}, {Kind::Hidden, false},
        {Kind::FocusLost, false},  {Kind::Shown, false},      {Kind::FocusGained, true},
        {Kind::PointerDown, true}, {Kind::Resized, true},
    };
    for (const auto& step : steps) {
        device.Handle(Event(step.event));
        EXPECT_EQ(device.playing(), step.playing) << "after event " << static_cast<int>(step.event);
    }
}

TEST(AudioDevice, InABrowserTheFirstTouchOpensIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Platform::SoundBank bank(OneTone());
    Platform::Mixer mixer(bank);
    Render::AudioDevice device(mixer, bank.sampleRate(), true);
    device.Handle(Event(Kind::FocusGained));
    device.Handle(Event(Kind::PointerMove));
    EXPECT_FALSE(device.open());
    device.Handle(Event(Kind::PointerDown));
    ASSERT_TRUE(device.open()) << device.problem();
    EXPECT_TRUE(device.playing());
}

} // namespace
} // namespace WindowTests
