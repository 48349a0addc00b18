/*
 * Advances the engine by at most one frame per Step and keeps the state that ends a run. killed_
 * and timeUp_ are never cleared here, so either one makes each later Step return false before
 * input_ or the engine is touched. A kill also keeps Finish from quitting the engine.
 */
#include "platform/engine/FrameDriver.h"

#include "platform/engine/Engine.h"

namespace Platform {

namespace {
// Script and limit times are written in decimals; frame ends are sums of binary steps.
constexpr double kDueSlack = 1e-9;
} // namespace

FrameDriver::FrameDriver(Engine& engine, RunLimits limits, FrameInput* input)
    : engine_(engine), limits_(limits), input_(input), start_(engine.time().time) {}

bool FrameDriver::over() const {
    return engine_.quitting() || killed_ || timeUp_ || frameLimitReached();
}

bool FrameDriver::Step(float dt) {
    if (over()) return false;
    const bool fixed = limits_.fixedStep > 0.0;
    const double frameTime =
        fixed ? start_ + static_cast<double>(frames_ + 1) * limits_.fixedStep : engine_.time().time + dt;
    // The slack lets a frame that ends on the limit run: from 0 with steps of 0.1 and a limit of
    // 0.3, the third frame ends at 0.30000000000000004.
    if (frameTime > limits_.seconds + kDueSlack) {
        timeUp_ = true;
        return false;
    }
    if (input_) {
        input_->BeforeFrame(frameTime);
        if (input_->wantsKill()) {
            killed_ = true;
            if (onKill) onKill();
            return false;
        }
    }
    engine_.Frame(fixed ? static_cast<float>(limits_.fixedStep) : dt);
    ++frames_;
    if (input_) {
        input_->AfterFrame(engine_.time().time);
        if (input_->wantsQuit()) engine_.Quit();
    }
    return true;
}

void FrameDriver::Finish() {
    if (!killed_) engine_.Quit();
}

} // namespace Platform
