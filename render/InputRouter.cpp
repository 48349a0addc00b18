/*
 * Translates each window event into a call on the engine or into the close flag. Keys and pausing
 * need memory between events: held_ gives the axes after each key change, and paused_ keeps
 * repeated Hidden or Shown events from reaching the engine twice.
 */
#include "render/InputRouter.h"

#include "platform/engine/Engine.h"

namespace Render {

// Recomputes both axes from all held keys, so opposite arrows cancel to 0 and releasing one brings
// the other back.
void InputRouter::SetKey(Key key, bool down) {
    held_[static_cast<int>(key)] = down;
    auto on = [this](Key k) { return held_[static_cast<int>(k)] ? 1.0f : 0.0f; };
    engine_.SetKeyboardAxes({on(Key::Right) - on(Key::Left), on(Key::Up) - on(Key::Down)});
}

void InputRouter::Handle(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    using Pointer = Platform::PointerInput::Kind;
    switch (event.kind) {
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp: {
        const Pointer kind = event.kind == Kind::PointerDown   ? Pointer::Down
                             : event.kind == Kind::PointerMove ? Pointer::Move
                                                               : Pointer::Up;
        // A window share of (0.5, 0.5) on a 1280x720 reference screen becomes (640, 360).
        engine_.QueuePointer({kind, event.pointerId, event.position * engine_.screenSize()});
        break;
    }
    case Kind::KeyDown:
    case Kind::KeyUp:
        SetKey(event.key, event.kind == Kind::KeyDown);
        break;
    case Kind::FocusLost:
        // Key releases after this go elsewhere: a held arrow must not keep steering.
        for (int k = 1; k < 5; ++k)
            SetKey(static_cast<Key>(k), false);
        break;
    case Kind::FocusGained: // the sound resumes; the game itself never stopped
        break;
    case Kind::Hidden:
        if (!paused_) engine_.Pause(true);
        paused_ = true;
        break;
    case Kind::Shown:
        if (paused_) engine_.Pause(false);
        paused_ = false;
        break;
    case Kind::Resized:
        // An empty size keeps the last screen; 1920x1080 sets 1280x720.
        if (event.windowSize.x > 0 && event.windowSize.y > 0)
            engine_.SetScreenSize(ReferenceScreen(event.windowSize));
        break;
    case Kind::Close:
        close_ = true;
        break;
    }
}

} // namespace Render
