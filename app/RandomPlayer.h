#pragma once
// A player who makes random input: clicks any button on screen, drags between cells and
// random points, holds the sticks at random axes, presses and holds buttons (the block among
// them), moves sliders, and at the end of its launch quits or kills the game. Each input is
// written as an input-script line and played through a ScriptPlayer, so the lines of a launch
// are a script that replays it.

#include "app/ScriptPlayer.h"
#include "platform/core/Random.h"

#include <functional>
#include <string>
#include <vector>

namespace App {

enum class LaunchEnd { Quit, Kill };

class RandomPlayer final : public Platform::FrameInput {
public:
    // The launch ends with `end` at `endTime` seconds of its game time.
    RandomPlayer(Platform::Engine& engine, Platform::Random& random, double endTime, LaunchEnd end);

    void BeforeFrame(double frameTime) override;
    void AfterFrame(double frameTime) override { script_.AfterFrame(frameTime); }
    bool wantsQuit() const override { return script_.wantsQuit(); }
    bool wantsKill() const override { return script_.wantsKill(); }

    // Every line as it is played, when set (random play's trace).
    std::function<void(double time, const std::string& line)> onLine;

    // A new scene became active: its first frame gets no input, so that it starts as built.
    void SceneBecameActive() { sceneIsNew_ = true; }

    // The script lines played so far.
    const std::vector<std::string>& lines() const { return lines_; }
    ScriptPlayer& script() { return script_; }

private:
    void Act(double frameTime);
    bool ClickButton(double frameTime, bool hold);
    bool DragCells(double frameTime);
    void DragScreen(double frameTime);
    bool HoldStick(double frameTime);
    bool MoveSlider(double frameTime);
    void Play(double frameTime, const std::string& action);
    std::string ScreenPoint();
    // A short number for a script line: `value` rounded to hundredths.
    static std::string Short(double value);

    struct Release {
        double at;
        std::string name;
    };

    Platform::Engine& engine_;
    Platform::Random& random_;
    ScriptPlayer script_;
    double endTime_;
    LaunchEnd end_;
    bool ended_ = false;
    double nextAction_ = 0.0;
    bool sceneIsNew_ = true;
    std::vector<Release> releases_;
    std::vector<std::string> lines_;
};

} // namespace App
