#pragma once
// Plays an input script through the same paths as a player's finger.

#include "app/InputScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameDriver.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace App {

class ScriptPlayer final : public Platform::FrameInput {
public:
    ScriptPlayer(Platform::Engine& engine, std::vector<ScriptEvent> events);

    // Trace-style output ("probe ...", "skip ..."), with the time of the frame it belongs to.
    std::function<void(double time, const std::string&)> print;

    // Before the frame at `frameTime`: the inputs that are due.
    void BeforeFrame(double frameTime) override;
    // After that frame: the probes that are due.
    void AfterFrame(double frameTime) override;

    bool wantsQuit() const override { return quit_; }
    bool wantsKill() const override { return kill_; }
    bool finished() const;
    // Adds a line after those given, at or after the last one's time: the built-in player
    // decides its inputs as it goes and plays them through the same paths as a script.
    void Append(ScriptEvent event);
    // The time of the last line, or 0 without lines.
    double lastTime() const { return events_.empty() ? 0.0 : events_.back().time; }

private:
    struct Motion {
        int pointerId;
        glm::vec2 from, to;
        double start, seconds;
        long long arrivedAtStep; // -1 until the finger reaches `to`
    };
    void Run(const ScriptEvent& e, double frameTime);
    void Probe(const ScriptEvent& e);
    void Skip(const ScriptEvent& e, const std::string& reason);
    // The active widget of kind T named by the line, or null after a skip line saying why.
    template <class T> T* Widget(const ScriptEvent& e, const char* notThatKind);
    bool Resolve(const ScriptPoint& point, glm::vec2& screen) const;
    void Queue(Platform::PointerInput::Kind kind, int id, glm::vec2 at);

    Platform::Engine& engine_;
    std::vector<ScriptEvent> events_;
    size_t nextInput_ = 0;
    size_t nextProbe_ = 0;
    std::vector<Motion> motions_;
    std::map<std::string, std::pair<int, glm::vec2>> held_; // pressed buttons by name
    int nextPointer_ = 100;
    double now_ = 0.0;
    bool quit_ = false;
    bool kill_ = false;
};

} // namespace App
