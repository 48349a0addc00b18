// The sound service the game starts sounds through: what it traces, what it hands on, and
// how it cuts a pile of one sound at one moment.

#include "platform/core/Services.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Platform {
namespace {

// What reaches the sound card.
class Recorder final : public SoundOutput {
public:
    void Play(std::string_view name, const SoundStart& start) override {
        heard.push_back(std::string(name) + "@" + std::to_string(start.delay).substr(0, 4));
    }
    void PlayMusic(std::string_view name) override { heard.push_back("music:" + std::string(name)); }
    void SetMuted(bool muted) override { heard.push_back(muted ? "mute" : "unmute"); }
    std::vector<std::string> heard;
};

class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        sound.onTrace = [this](const std::string& line) { trace.push_back(line); };
    }
    Sound sound;
    std::vector<std::string> trace;
};

TEST_F(SoundTest, APileOfOneSoundAtOneMomentIsCutToThree) {
    Recorder out;
    sound.SetOutput(&out);
    out.heard.clear();
    for (int i = 0; i < 15; ++i) // a melee's hits in one frame
        sound.Play("hit");
    sound.Play("fall"); // another sound is not held back by them
    EXPECT_EQ(out.heard, (std::vector<std::string>{"hit@0.00", "hit@0.00", "hit@0.00", "fall@0.00"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"sound hit", "sound hit", "sound hit", "sound fall"}));

    sound.SetTime(Sound::kAtOnce); // the next moment
    sound.Play("hit");
    EXPECT_EQ(out.heard.back(), "hit@0.00");
    // A run spread out in time passes whole, however many start in one frame.
    out.heard.clear();
    for (int i = 0; i < 10; ++i)
        sound.Play("coin", {1.0f, 1.0f, 0.07f * static_cast<float>(i)});
    EXPECT_EQ(out.heard.size(), 10u);
}

TEST_F(SoundTest, SwitchedOffNothingStartsAndTheLoopAskedForComesBackWithTheSound) {
    Recorder out;
    sound.SetOutput(&out);
    sound.PlayMusic("camp");
    sound.SetOn(false);
    sound.Play("button");
    sound.PlayMusic("battle");
    sound.SetOn(true);
    sound.Play("button");
    sound.StopMusic();
    EXPECT_EQ(out.heard, (std::vector<std::string>{"unmute", "music:", "music:camp", "mute", "unmute",
                                                   "music:battle", "button@0.00", "music:"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"music camp", "music battle", "sound button", "music off"}));

    // An output set later hears the state at once: off, and no loop.
    sound.SetOn(false);
    Recorder late;
    sound.SetOutput(&late);
    EXPECT_EQ(late.heard, (std::vector<std::string>{"mute"}));
}

} // namespace
} // namespace Platform
