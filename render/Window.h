#pragma once
// The desktop front-end's entry point: opens the window and runs the game in it until the
// window closes or the game quits.

#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace Platform {
class FrameDriver;
struct SoundSet;
} // namespace Platform

namespace Render {

struct WindowOptions {
    std::string title = "Ranks of Nine";
    glm::ivec2 size{1280, 720};
    bool vsync = true;
    int multisamples = 4; // antialiasing of the world; 0 turns it off
    bool showFps = false; // frame rate and frame time in a corner
    // When set: once the driver's frame limit is reached (after the first frame without one),
    // that frame is written there as a PNG and the game quits.
    std::string screenshotPath;
    // Asked before each frame, also while the window is minimised; true quits the game and
    // ends the loop.
    std::function<bool()> shouldStop;
    // The sounds to play, rendered when the window opens; none: the window is silent.
    const Platform::SoundSet* sounds = nullptr;
};

// Runs the driver's frames until the window is closed, `shouldStop` says so, the run is over
// or the screenshot is written; every way out but a kill goes through Engine::Quit. The
// driver's fixed step, when it has one, is every frame's step; otherwise the real frame time,
// at most kMaxFrameStep. The engine should have a scene loaded. Returns 0, or 1 when the
// window cannot open or the screenshot cannot be saved (with a message on standard error).
int RunWindow(Platform::FrameDriver& driver, const WindowOptions& options);

// True when a window can be opened (the video subsystem starts); else `reason` says why.
bool DisplayAvailable(std::string* reason = nullptr);

} // namespace Render
