#pragma once
// The window's clock: real frame time capped so a stall (a dragged window, a breakpoint)
// becomes one long frame instead of a burst of catch-up physics steps; and the frame-rate
// readout's averages.

namespace Render {

inline constexpr float kMaxFrameStep = 0.1f;

class FrameClock {
public:
    // The step for the frame starting at `now` (seconds).
    float Tick(double now);
    // After a pause the time spent away does not count.
    void Reset() { started_ = false; }
    // The last frame's real length, uncapped: what the frame-rate readout shows.
    double lastRealStep() const { return lastReal_; }

private:
    double last_ = 0.0;
    double lastReal_ = 1.0 / 60.0;
    bool started_ = false;
};

class FrameRateMeter {
public:
    void Add(float frameSeconds);
    float fps() const { return fps_; }
    float milliseconds() const { return ms_; }

private:
    double sum_ = 0.0;
    int count_ = 0;
    float fps_ = 0.0f, ms_ = 0.0f;
};

} // namespace Render
