/*
 * Turns the engine's growing list of vibration pulses into a fading strength and a shake offset,
 * both read from the start and end times that Update stores.
 */
#include "render/VibrationFeedback.h"

#include <algorithm>
#include <cmath>

namespace Render {

namespace {
constexpr float kShakePoints = 5.0f;
}

void VibrationFeedback::Update(const std::vector<int>& pulses, double now) {
    if (pulses.size() < seen_) seen_ = 0; // a new engine: its pulses start afresh
    if (pulses.size() == seen_) return;
    int longest = 0;
    for (size_t i = seen_; i < pulses.size(); ++i)
        longest = std::max(longest, pulses[i]);
    seen_ = pulses.size();
    if (longest <= 0) return;
    start_ = now;
    // A shorter pulse cannot cut a running one: with an end at 2.0 s, a 100 ms pulse at 1.5 s
    // keeps 2.0, and the fade restarts from full over 0.5 s.
    until_ = std::max(until_, now + longest / 1000.0);
}

float VibrationFeedback::strength(double now) const {
    if (!active(now) || until_ <= start_) return 0.0f;
    return static_cast<float>(std::clamp((until_ - now) / (until_ - start_), 0.0, 1.0));
}

glm::vec2 VibrationFeedback::shake(double now) const {
    const float s = strength(now);
    if (s <= 0.0f) return glm::vec2(0.0f);
    const double t = (now - start_) * 60.0;
    return glm::vec2(std::sin(t * 1.7), std::cos(t * 2.3)) * (kShakePoints * s);
}

} // namespace Render
