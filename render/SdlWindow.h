#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context. Everything SDL-specific
// stays in SdlWindow.cpp; the rest of the front-end sees InputEvents and sizes.

#include "render/InputEvent.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace Render {

struct WindowConfig {
    std::string title = "Ranks of Nine";
    glm::ivec2 size{1280, 720}; // in window points
    bool vsync = true;
    int multisamples = 4; // 0 turns multisampling off; falls back to none when unsupported
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool Open(const WindowConfig& config, std::string& error);
    bool isOpen() const { return window_ != nullptr; }

    // Appends the events that arrived since the last call.
    void Poll(std::vector<InputEvent>& out);
    // Sleeps until an event arrives or `milliseconds` pass (while the game is paused).
    void WaitForEvent(int milliseconds);
    void Swap();

    glm::ivec2 size() const;         // window points: what pointer positions refer to
    glm::ivec2 drawableSize() const; // framebuffer pixels: larger on high-DPI screens
    static double Seconds();         // a monotonic clock

private:
    void Translate(const SDL_Event& event, std::vector<InputEvent>& out);
    int FingerPointer(long long finger, bool allocate);
    void ReleaseFinger(long long finger);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    // Touch fingers get the lowest free pointer id from 1 up while they are down.
    struct Finger {
        long long id;
        int pointer;
    };
    std::vector<Finger> fingers_;
};

} // namespace Render
