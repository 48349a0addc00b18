#pragma once
// Dear ImGui as a 2D drawing library: no windows and no input of its own (the engine hit-tests
// the UI), just two draw lists per frame and one font.

#include <glm/glm.hpp>
#include <string>

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace Render {

inline constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Glyphs are rasterised once at this size and scaled down for smaller text.
inline constexpr float kFontPixels = 64.0f;

class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Needs the GL context current. Falls back to ImGui's own font when the TTF is missing.
    bool Init(std::string& error);
    void BeginFrame(glm::ivec2 windowSize, glm::ivec2 framebuffer, float dt);
    void Render();

    ImFont* font() const { return font_; }
    ImDrawList* world() const;   // under everything: labels and the game's UI
    ImDrawList* overlay() const; // on top: frame-rate readout, vibration flash

private:
    ImGuiContext* context_ = nullptr;
    bool backend_ = false;
    ImFont* font_ = nullptr;
};

} // namespace Render
