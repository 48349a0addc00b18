#pragma once
// Draws one frame of the window: the world through the scene's main camera, the world labels,
// the UI, and the window's own overlay (frame rate, vibration flash).

#include "render/ImGuiLayer.h"
#include "render/SceneRenderer.h"
#include "render/UiPainter.h"

#include <glm/glm.hpp>
#include <string>

namespace Platform {
class Engine;
}

namespace Render {

struct OverlayState {
    bool showFrameRate = false;
    float fps = 0.0f;
    float milliseconds = 0.0f;
    float flash = 0.0f;    // 0..1: the vibration's border flash
    glm::vec2 shake{0.0f}; // points: the vibration's UI shake
};

class FramePainter {
public:
    bool Init(std::string& error); // the GL context must be current
    void Draw(const Platform::Engine& engine, glm::ivec2 window, glm::ivec2 framebuffer, float dt,
              const OverlayState& overlay);

private:
    void DrawOverlay(const Canvas& canvas, const OverlayState& overlay);

    SceneRenderer world_;
    ImGuiLayer imgui_;
    UiPainter ui_;
};

} // namespace Render
