#pragma once
// A desktop has no motor: each new vibration pulse of N ms shakes the UI a little and flashes
// the window's border for N ms.

#include <glm/glm.hpp>
#include <vector>

namespace Render {

class VibrationFeedback {
public:
    // Looks for pulses recorded since the last call; `now` is in seconds.
    void Update(const std::vector<int>& pulses, double now);
    bool active(double now) const { return now < until_; }
    // 1 when a pulse starts, falling to 0 at its end.
    float strength(double now) const;
    glm::vec2 shake(double now) const; // points to move the UI by
    int seen() const { return static_cast<int>(seen_); }

private:
    size_t seen_ = 0;
    double start_ = 0.0;
    double until_ = 0.0;
};

} // namespace Render
