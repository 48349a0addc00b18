#pragma once
// What the window reports, free of any windowing library: the seam between the desktop
// window (SDL2) and the game's input. A browser or phone front-end produces the same events.

#include <glm/glm.hpp>

namespace Render {

enum class Key { None, Left, Right, Up, Down };

struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        FocusLost,
        FocusGained,
        Hidden,  // minimised, hidden, sent to the background
        Shown,   // restored, shown, back in the foreground
        Resized, // `windowSize` holds the new size
        Close,
    };
    Kind kind = Kind::Close;
    int pointerId = 0;        // the mouse is 0, touch fingers 1 and up
    glm::vec2 position{0.0f}; // share of the window, 0..1 each way, top-left origin
    Key key = Key::None;
    glm::ivec2 windowSize{0};
};

} // namespace Render
