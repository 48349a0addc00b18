/*
 * Runs an engine through FrameDriver and checks which end time each frame is given, when the input
 * source is called around it, and what ends a run. Feed acts as that source: it records the times
 * it is handed and raises its quit or kill request at a chosen call. Step returns true for each
 * frame that ran; once it returns false the run is over, and Finish then sends the quit step
 * unless the run was killed.
 */
#include "EngineFixture.h"

#include "platform/engine/FrameDriver.h"

#include <cmath>

namespace Platform::Testing {
namespace {

// Notes when it is asked for inputs and probes, and asks for a quit or a kill at a frame.
class Feed final : public FrameInput {
public:
    Feed(const Engine& engine, CallLog& log) : engine_(engine), log_(log) {}
    void BeforeFrame(double frameTime) override {
        before.push_back(frameTime);
        log_.push_back("before");
        // The size after the push is the number of the coming frame, counted from 1, so the
        // default of -1 never matches.
        if (static_cast<int>(before.size()) == killAt) kill_ = true;
    }
    void AfterFrame(double frameTime) override {
        after.push_back(frameTime);
        // The engine's clock is read at this moment to compare it with the time the driver passes.
        clockAfter.push_back(engine_.time().time);
        if (static_cast<int>(after.size()) == quitAt) quit_ = true;
    }
    bool wantsQuit() const override { return quit_; }
    bool wantsKill() const override { return kill_; }

    std::vector<double> before, after, clockAfter;
    int quitAt = -1, killAt = -1;

private:
    const Engine& engine_;
    CallLog& log_;
    bool quit_ = false, kill_ = false;
};

class FrameDriverTest : public EngineTest {
protected:
    void SetUp() override {
        Load([this](Scene& s) {
            AddRecorder(s.CreateObject("Probe"), "Probe").onUpdate = [this](Recorder&) {
                log.push_back("update");
            };
        });
    }
    Feed feed{engine, log};
};

TEST_F(FrameDriverTest, InputsGoInBeforeTheFrameThatEndsAtTheirTimeAndProbesAfterIt) {
    RunLimits limits;
    limits.fixedStep = 1.0 / 60.0;
    limits.seconds = 0.05;
    FrameDriver driver(engine, limits, &feed);
    int ran = 0;
    while (driver.Step(0.5f)) // the fixed step wins over the caller's step
        ++ran;
    EXPECT_EQ(ran, 3); // a fourth frame would end at 0.067
    EXPECT_TRUE(driver.over());
    EXPECT_EQ(Pick(log, {"before", "update"}),
              (CallLog{"before", "update", "before", "update", "before", "update"}));
    ASSERT_EQ(feed.before.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(feed.before[k], static_cast<double>(k + 1) * (1.0 / 60.0)); // counted, never summed
        EXPECT_EQ(feed.after[k], feed.clockAfter[k]);
        EXPECT_NEAR(feed.after[k], feed.before[k], 1e-6);
    }
    EXPECT_FALSE(engine.quitting()) << "the run ends when it is finished";
    driver.Finish();
    EXPECT_TRUE(engine.quitting());
    EXPECT_EQ(Pick(log, {"Quit"}), CallLog{"Probe:Quit"});
}

TEST_F(FrameDriverTest, RealTimeFramesEndAtTheClockPlusTheirStepAndStopShortOfTheLimit) {
    RunLimits limits;
    limits.seconds = 0.1;
    FrameDriver driver(engine, limits, &feed);
    // With no fixed step set, the caller's 0.03 s counts: frames end at 0.03, 0.06 and 0.09, all
    // within 0.1.
    while (driver.Step(0.03f)) {
    }
    ASSERT_EQ(feed.before.size(), 3u); // a fourth frame would end at 0.12
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(feed.before[k], 0.03 * static_cast<double>(k + 1), 1e-6);
    EXPECT_NEAR(engine.time().time, 0.09, 1e-6);
}

TEST_F(FrameDriverTest, TheRunEndsByQuitKillOrFrameLimit) {
    struct Case {
        const char* name;
        int quitAt, killAt, frameLimit;
        int framesRun;
        bool killed, quitSteps;
    };
    // A kill raised before frame 2 stops that frame from running, so one is counted, while a quit
    // raised after frame 2 counts both. A frame limit of 0 means no limit.
    const Case cases[] = {
        {"quit asked after frame 2", 2, -1, 0, 2, false, true},
        {"kill asked before frame 2", -1, 2, 0, 1, true, false},
        {"frame limit of 3", -1, -1, 3, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        MemorySaveStore caseStore;
        Engine caseEngine(caseStore, 1);
        caseEngine.RegisterScene(0, [this](Scene& s) { AddRecorder(s.CreateObject("Probe"), "Probe"); });
        caseEngine.LoadSceneNow(0);
        Feed input(caseEngine, log);
        input.quitAt = c.quitAt;
        input.killAt = c.killAt;
        RunLimits limits;
        limits.fixedStep = 1.0 / 60.0;
        limits.frames = c.frameLimit;
        FrameDriver driver(caseEngine, limits, &input);
        int kills = 0;
        driver.onKill = [&kills] { ++kills; };
        // The bound of 10 ends the loop even if the driver would not.
        for (int i = 0; i < 10 && driver.Step(kFrame); ++i) {
        }
        // Finish is called after a kill as well, where it must not send Quit to the components.
        driver.Finish();
        EXPECT_EQ(driver.frames(), c.framesRun);
        EXPECT_EQ(driver.killed(), c.killed);
        EXPECT_EQ(kills, c.killed ? 1 : 0);
        EXPECT_EQ(Pick(log, {"Quit"}).size(), c.quitSteps ? 1u : 0u);
    }
}

} // namespace
} // namespace Platform::Testing
