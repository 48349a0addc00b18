// The game's own sounds, rendered from assets/sounds.json and played through the mixer: each
// is as long as its parameters say, at its peak, centred on silence, and heard.

#include "content/Assets.h"
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace GameTest {
namespace {

// The peak is the largest distance from zero on either side, the mean shows an offset from
// silence, and the rms tells a sustained sound from a lone spike.
struct Measure {
    float peak = 0.0f;
    double mean = 0.0;
    double rms = 0.0;
};

// One pass over the samples: 0.5 and -0.5 give a peak of 0.5, a mean of 0 and an rms of 0.5. The
// sums are doubles because small errors would pile up in a float over a long clip.
Measure MeasureOf(const std::vector<float>& samples) {
    Measure m;
    double sum = 0.0, squares = 0.0;
    for (const float s : samples) {
        m.peak = std::max(m.peak, std::abs(s));
        sum += s;
        squares += static_cast<double>(s) * s;
    }
    // The divisor is at least 1, so an empty clip measures as all zeros and not as NaN.
    const auto n = static_cast<double>(std::max<size_t>(1, samples.size()));
    m.mean = sum / n;
    m.rms = std::sqrt(squares / n);
    return m;
}

TEST(ShippedSounds, EachHasItsLengthAndPeakNoOffsetAndIsHeardThroughTheMixer) {
    const Content::Assets assets = Content::LoadAssets(RANKS_ASSETS_SOURCE);
    const Platform::SoundSet& set = assets.sounds.set;
    const Platform::SoundBank bank(set);
    const float rate = static_cast<float>(bank.sampleRate());
    // Stops the test at once on a mismatch: a patch that gave no clip would otherwise go
    // unnoticed, as the loop visits clips, not patches.
    ASSERT_EQ(bank.clips().size(), set.effects.size() + set.music.size());
    for (const Platform::SoundClip& clip : bank.clips()) {
        SCOPED_TRACE(clip.name);
        float seconds = 0.0f, peak = 0.0f;
        if (clip.loop) {
            const auto& music =
                *std::find_if(set.music.begin(), set.music.end(),
                              [&clip](const Platform::MusicPatch& m) { return m.name == clip.name; });
            seconds = music.seconds();
            peak = music.peak;
        } else {
            const auto& effect =
                *std::find_if(set.effects.begin(), set.effects.end(),
                              [&clip](const Platform::SoundPatch& p) { return p.name == clip.name; });
            // Layers sound together, so the longest decides: 0.2 and 0.5 seconds make an effect of
            // 0.5.
            for (const Platform::SoundLayer& layer : effect.layers)
                seconds = std::max(seconds, layer.length());
            peak = effect.peak;
        }
        // Two samples of slack for rounding to whole samples.
        EXPECT_NEAR(clip.seconds(bank.sampleRate()), seconds, 2.0f / rate);
        const Measure made = MeasureOf(clip.samples);
        EXPECT_NEAR(made.peak, peak, 1e-4f);
        EXPECT_LT(std::abs(made.mean), 1e-4);
        // One full sample among 9999 silent ones has an rms of a hundredth of its peak and fails.
        EXPECT_GT(made.rms, peak * 0.05) << "more than a click at its peak";

        // Through the mixer, as the sound card gets it.
        Platform::Mixer mixer(bank);
        if (clip.loop)
            mixer.PlayMusic(clip.name);
        else
            mixer.Play(clip.name, {});
        std::vector<float> out(clip.samples.size() + static_cast<size_t>(rate));
        // The last block is cut to what remains, so Render never writes past the end.
        for (size_t at = 0; at < out.size(); at += 1024)
            mixer.Render(out.data() + at, static_cast<int>(std::min<size_t>(1024, out.size() - at)));
        const Measure heard = MeasureOf(out);
        EXPECT_GT(heard.peak, peak * 0.5f);
        EXPECT_LE(heard.peak, Platform::Mixer::kCeiling);
    }
}

TEST(ShippedSounds, EveryEffectTwiceAtOnceWithTheMusicStaysUnderTheCeiling) {
    const Platform::SoundBank bank(Content::LoadAssets(RANKS_ASSETS_SOURCE).sounds.set);
    Platform::Mixer mixer(bank);
    mixer.PlayMusic("battle");
    // All effects start before the first Render, so their openings pile up in the same block.
    for (int twice = 0; twice < 2; ++twice)
        for (const Platform::SoundClip& clip : bank.clips())
            if (!clip.loop) mixer.Play(clip.name, {});
    std::vector<float> out(static_cast<size_t>(bank.sampleRate()) * 3);
    for (size_t at = 0; at < out.size(); at += 512)
        mixer.Render(out.data() + at, static_cast<int>(std::min<size_t>(512, out.size() - at)));
    const Measure heard = MeasureOf(out);
    EXPECT_LE(heard.peak, Platform::Mixer::kCeiling);
    // Without a lower bound, a silent mixer would pass.
    EXPECT_GT(heard.peak, 0.5f);
}

} // namespace
} // namespace GameTest
