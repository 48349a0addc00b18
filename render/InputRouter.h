#pragma once
// Turns window events into the engine's input: pointers in reference units, keyboard axes,
// pause and quit requests. Game state changes only through these calls.

#include "render/InputEvent.h"
#include "render/ReferenceScreen.h"

#include <glm/glm.hpp>

namespace Platform {
class Engine;
}

namespace Render {

class InputRouter {
public:
    explicit InputRouter(Platform::Engine& engine) : engine_(engine) {}

    void Handle(const InputEvent& event);
    bool closeRequested() const { return close_; }
    bool paused() const { return paused_; }

private:
    void SetKey(Key key, bool down);

    Platform::Engine& engine_;
    bool held_[5] = {};
    bool paused_ = false;
    bool close_ = false;
};

} // namespace Render
