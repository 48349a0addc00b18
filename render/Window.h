#pragma once
// The desktop front-end's entry point: opens the window and runs the game in it until the
// window closes or the game quits.

#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace Platform {
class Engine;
}

namespace Render {

struct WindowOptions {
    std::string title = "Ranks of Nine";
    glm::ivec2 size{1280, 720};
    bool vsync = true;
    int multisamples = 4; // antialiasing of the world; 0 turns it off
    bool showFps = false; // frame rate and frame time in a corner
    // When set: after `screenshotFrames` frames the frame is written there as a PNG and the
    // game quits.
    std::string screenshotPath;
    int screenshotFrames = 1;
    // When above 0, every frame advances game time by exactly this (reproducible runs);
    // otherwise by the real frame time, at most kMaxFrameStep.
    float fixedStep = 0.0f;
    // Called before each frame's game step with the number of frames drawn so far: scripts
    // and tests queue their input here.
    std::function<void(Platform::Engine&, int frame)> onFrame;
    // Asked before each frame; true quits the game and ends the loop.
    std::function<bool()> shouldStop;
};

// Runs frames until the window is closed, `shouldStop` says so, the game quits or the
// screenshot is written; every way out goes through Engine::Quit. The engine should have a
// scene loaded. Returns 0, or 1 when the window cannot open or the screenshot cannot be saved
// (with a message on standard error).
int RunWindow(Platform::Engine& engine, const WindowOptions& options);

// True when a window can be opened (the video subsystem starts); else `reason` says why.
bool DisplayAvailable(std::string* reason = nullptr);

} // namespace Render
