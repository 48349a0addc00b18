// The mixer rendered offline into a buffer, as the sound card's callback would pull it.

#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace Platform {
namespace {

constexpr int kRate = 8000; // low, so that seconds of audio render fast

SoundLayer Layer(Wave wave, float frequency, float hold) {
    SoundLayer l;
    l.wave = wave;
    l.frequency = frequency;
    l.attack = 0.001f;
    l.hold = hold;
    l.release = 0.01f;
    return l;
}

// A quiet tone (also varied by up to two semitones), a square at full scale, and a loop of
// half a second.
SoundSet TestSounds() {
    SoundSet set;
    set.effects.push_back({"tone", 0.5f, {Layer(Wave::Sine, 440.0f, 0.2f)}});
    set.effects.push_back({"varied", 0.5f, {Layer(Wave::Sine, 440.0f, 0.2f)}, 2.0f});
    set.effects.push_back({"loud", 1.0f, {Layer(Wave::Square, 220.0f, 0.5f)}});
    MusicPatch loop;
    loop.name = "loop";
    loop.tempo = 120.0f;
    loop.stepsPerBeat = 2;
    loop.steps = 2; // 0.5 s
    loop.tracks.push_back({Layer(Wave::Triangle, 330.0f, 0.0f), 2, {{0, 2, 330.0f}}});
    set.music.push_back(loop);
    return set;
}

class MixerTest : public ::testing::Test {
protected:
    // `seconds` of output, rendered in the card's blocks.
    std::vector<float> Render(double seconds) {
        std::vector<float> out(static_cast<size_t>(seconds * kRate));
        for (size_t at = 0; at < out.size(); at += 256)
            mixer.Render(out.data() + at, static_cast<int>(std::min<size_t>(256, out.size() - at)));
        return out;
    }
    static float Peak(const std::vector<float>& samples) {
        float peak = 0.0f;
        for (const float s : samples)
            peak = std::max(peak, std::abs(s));
        return peak;
    }

    SoundBank bank{TestSounds(), kRate};
    Mixer mixer{bank};
};

TEST_F(MixerTest, ManyLoudVoicesAtOnceNeverPassTheCeiling) {
    // More than the pool holds: the newest take the places of those nearest their end.
    for (int i = 0; i < 40; ++i)
        mixer.Play("loud", {1.0f, 1.0f + 0.01f * static_cast<float>(i), 0.0f});
    mixer.PlayMusic("loop");
    const std::vector<float> first = Render(0.05);
    EXPECT_EQ(mixer.playingVoices(), Mixer::kVoices);
    const std::vector<float> rest = Render(1.0);
    EXPECT_LE(Peak(first), Mixer::kCeiling);
    EXPECT_LE(Peak(rest), Mixer::kCeiling);
    EXPECT_GT(Peak(first), 0.5f);
    EXPECT_EQ(mixer.playingVoices(), 0) << "every voice ends with its sound";
}

TEST_F(MixerTest, MutedIsSilentWhateverIsStartedUntilUnmuted) {
    mixer.Play("tone", {});
    mixer.PlayMusic("loop");
    EXPECT_GT(Peak(Render(0.05)), 0.1f);
    mixer.SetMuted(true);
    Render(Mixer::kMuteFade * 2); // a short fade, no click
    EXPECT_EQ(Peak(Render(0.5)), 0.0f);
    mixer.Play("loud", {});
    mixer.PlayMusic("loop");
    EXPECT_EQ(Peak(Render(0.5)), 0.0f);
    EXPECT_FALSE(mixer.musicPlaying());
    mixer.SetMuted(false);
    EXPECT_EQ(Peak(Render(0.1)), 0.0f) << "what was started while muted does not come back";
    mixer.Play("tone", {});
    EXPECT_GT(Peak(Render(0.1)), 0.1f);
}

TEST_F(MixerTest, VolumePitchAndDelayShapeEachVoice) {
    const size_t length = bank.clip(bank.Find("tone")).samples.size();
    const struct {
        SoundStart start;
        float peak;
        size_t first, last; // samples that sound
    } cases[] = {
        {{1.0f, 1.0f, 0.0f}, 0.5f, 0, length},
        {{0.5f, 1.0f, 0.0f}, 0.25f, 0, length},
        {{1.0f, 2.0f, 0.0f}, 0.5f, 0, length / 2},
        {{1.0f, 0.5f, 0.0f}, 0.5f, 0, length * 2},
        {{1.0f, 1.0f, 0.1f}, 0.5f, kRate / 10, kRate / 10 + length},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.start.volume << " pitch " << c.start.pitch
                                        << " delay " << c.start.delay);
        Mixer fresh(bank);
        fresh.Play("tone", c.start);
        std::vector<float> out(length * 3);
        fresh.Render(out.data(), static_cast<int>(out.size()));
        const auto sounding = [](float s) { return std::abs(s) > 1e-4f; };
        const size_t first =
            static_cast<size_t>(std::find_if(out.begin(), out.end(), sounding) - out.begin());
        const size_t last =
            out.size() - static_cast<size_t>(std::find_if(out.rbegin(), out.rend(), sounding) - out.rbegin());
        EXPECT_NEAR(Peak(out), c.peak, 0.01f);
        EXPECT_NEAR(static_cast<double>(first), static_cast<double>(c.first), kRate * 0.002);
        EXPECT_NEAR(static_cast<double>(last), static_cast<double>(c.last), kRate * 0.015);
    }
}

// Each start of a varied sound plays at its own speed, within its spread.
TEST_F(MixerTest, AVariedSoundChangesItsPitchFromStartToStartWithinItsSpread) {
    const auto length = static_cast<double>(bank.clip(bank.Find("varied")).samples.size());
    std::vector<double> lengths;
    for (int i = 0; i < 20; ++i) {
        mixer.Play("varied", {});
        std::vector<float> out(static_cast<size_t>(length * 1.5));
        mixer.Render(out.data(), static_cast<int>(out.size()));
        const auto last = std::find_if(out.rbegin(), out.rend(), [](float s) { return std::abs(s) > 1e-4f; });
        lengths.push_back(static_cast<double>(out.rend() - last));
        EXPECT_EQ(mixer.playingVoices(), 0);
    }
    const auto [shortest, longest] = std::minmax_element(lengths.begin(), lengths.end());
    EXPECT_GE(*shortest, length * std::exp2(-2.0 / 12.0) - kRate * 0.015);
    EXPECT_LE(*longest, length * std::exp2(2.0 / 12.0) + 2.0);
    EXPECT_GT(*longest - *shortest, length * 0.05) << "not the same speed every time";
}

TEST_F(MixerTest, MusicLoopsUntilStoppedThenFadesOut) {
    mixer.PlayMusic("loop");
    Render(Mixer::kMusicFade);
    // Every quarter of a second of four passes sounds: the loop runs on through its end.
    for (int quarter = 0; quarter < 8; ++quarter)
        EXPECT_GT(Peak(Render(0.25)), 0.1f) << "quarter " << quarter;
    mixer.PlayMusic("");
    Render(Mixer::kMusicFade + 0.05);
    EXPECT_EQ(Peak(Render(0.5)), 0.0f);
    EXPECT_FALSE(mixer.musicPlaying());
}

TEST_F(MixerTest, UnknownNamesAndEffectsAsMusicAreIgnored) {
    mixer.Play("nothing", {});
    mixer.Play("loop", {});  // a loop is no effect
    mixer.PlayMusic("tone"); // nor an effect a loop
    EXPECT_EQ(Peak(Render(0.5)), 0.0f);
    mixer.PlayMusic("loop");
    mixer.PlayMusic("nothing"); // the loop plays on
    Render(1.0);
    EXPECT_TRUE(mixer.musicPlaying());
}

} // namespace
} // namespace Platform
