#pragma once
// One frame of a run, the same with a window and without. Per frame:
//   1. the frame's end time: the previous one plus the step (a fixed step counts frames, so
//      the sum never drifts); a frame that would end past the time limit does not run
//   2. the outside inputs due by that time (a script, a test); a kill ends the run here
//   3. Engine::Frame
//   4. what is due after the frame (probes), and a quit the inputs asked for
// The window and the headless runner both step through this, so one script gives one trace
// whichever way it runs; only the step they pass differs (real time or the fixed step).

#include <functional>
#include <limits>

namespace Platform {

class Engine;

// What feeds a run from outside, frame by frame.
class FrameInput {
public:
    virtual ~FrameInput() = default;
    // Before the frame that ends at `frameTime`: queue every input due by then.
    virtual void BeforeFrame(double frameTime) = 0;
    // After that frame; the engine's clock reads its end.
    virtual void AfterFrame(double /*frameTime*/) {}
    virtual bool wantsQuit() const { return false; }
    virtual bool wantsKill() const { return false; }
};

struct RunLimits {
    // Above 0: every frame advances game time by exactly this, whatever step the caller passes.
    double fixedStep = 0.0;
    // A frame that would end later than this does not run, and the run is over.
    double seconds = std::numeric_limits<double>::infinity();
    // The run is over after this many frames; 0 for no limit.
    long long frames = 0;
};

class FrameDriver {
public:
    explicit FrameDriver(Engine& engine, RunLimits limits = {}, FrameInput* input = nullptr);

    // Called when the input asks for a kill, to end the process as the system ends a killed app.
    // If it returns, the run is over without its quit steps.
    std::function<void()> onKill;

    // Runs one frame of `dt` seconds of game time (the fixed step when the limits set one).
    // False when no frame ran: the run was over already or ends here.
    [[nodiscard]] bool Step(float dt);
    // The game quit, the run was killed, or a limit was reached.
    bool over() const;
    // Ends the run: the quit steps run, unless it was killed.
    void Finish();

    bool killed() const { return killed_; }
    bool frameLimitReached() const { return limits_.frames > 0 && frames_ >= limits_.frames; }
    long long frames() const { return frames_; }
    const RunLimits& limits() const { return limits_; }
    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    RunLimits limits_;
    FrameInput* input_;
    double start_;
    long long frames_ = 0;
    bool timeUp_ = false;
    bool killed_ = false;
};

} // namespace Platform
