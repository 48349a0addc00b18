#include "render/FrameTiming.h"

#include <algorithm>

namespace Render {

float FrameClock::Tick(double now) {
    const double step = started_ ? now - last_ : 1.0 / 60.0;
    started_ = true;
    last_ = now;
    lastReal_ = step;
    return static_cast<float>(std::clamp(step, 0.0, static_cast<double>(kMaxFrameStep)));
}

void FrameRateMeter::Add(float frameSeconds) {
    sum_ += frameSeconds;
    ++count_;
    // Half a second of frames per reading: steady enough to read, quick to follow.
    if (sum_ < 0.5) return;
    ms_ = static_cast<float>(sum_ / count_ * 1000.0);
    fps_ = static_cast<float>(count_ / sum_);
    sum_ = 0.0;
    count_ = 0;
}

} // namespace Render
