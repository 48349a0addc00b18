#pragma once

namespace Platform {

// The virtual clock of the running scene. `time` is the time of the current frame;
// inside a physics step `deltaTime` is the fixed step.
struct Time {
    static constexpr float kFixedStep = 0.02f;

    double time = 0.0;
    float deltaTime = 0.0f;
    float frameDelta = 0.0f; // the frame's own delta, also inside physics steps
    long long frameCount = 0;
    bool inFixedStep = false;
};

// Times are compared with this slack so that sums of frame steps land on round values.
constexpr double kTimeEpsilon = 1e-7;

} // namespace Platform
