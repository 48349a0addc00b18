/*
 * Composes a frame from back to front: the 3D world, then the world labels, the UI and the window
 * overlay. One Canvas is reused for the 2D layers, with its list and offset changed between them,
 * so the order of those assignments decides what shakes and what lies on top. Without a scene the
 * labels and UI are skipped, but the overlay is still drawn.
 */
#include "render/FramePainter.h"

#include "platform/engine/Engine.h"
#include "render/LabelPainter.h"
#include "render/ReferenceScreen.h"
#include "render/TextPainter.h"

#include <cstdio>

namespace Render {

bool FramePainter::Init(std::string& error) {
    return world_.Init(error) && imgui_.Init(error);
}

void FramePainter::Draw(const Platform::Engine& engine, glm::ivec2 window, glm::ivec2 framebuffer, float dt,
                        const OverlayState& overlay) {
    const Platform::Scene* scene = engine.scene();
    world_.Draw(scene, framebuffer);

    imgui_.BeginFrame(window, framebuffer, dt);
    Canvas canvas;
    canvas.list = imgui_.world();
    canvas.font = imgui_.font();
    // Only the height sets the scale, so a wider window shows more reference units across.
    canvas.scale = static_cast<float>(window.y) / kReferenceHeight;
    canvas.size = glm::vec2(window);
    if (scene) {
        // Labels first: panels and buttons cover them.
        DrawWorldLabels(*scene, canvas, engine.screenSize());
        // Set after the labels are drawn, so the shake moves the UI and not them.
        canvas.offset = overlay.shake;
        ui_.Draw(*scene, canvas);
    }
    canvas.list = imgui_.overlay();
    canvas.offset = glm::vec2(0.0f);
    DrawOverlay(canvas, overlay);
    imgui_.Render();
}

void FramePainter::DrawOverlay(const Canvas& canvas, const OverlayState& overlay) {
    ImDrawList* list = canvas.list;
    if (overlay.flash > 0.0f) {
        // A bright rim fading inward.
        const float band = 8.0f * canvas.scale;
        // At scale 1 the strokes are 8 wide and centred 4, 12 and 20 points in, so they meet
        // without gaps; their alphas are 0.85, 0.55 and 0.25 times the flash.
        for (int i = 0; i < 3; ++i) {
            const float inset = band * (static_cast<float>(i) + 0.5f);
            const float alpha = overlay.flash * (0.85f - 0.3f * static_cast<float>(i));
            list->AddRect(ImVec2(inset, inset), Im(canvas.size - glm::vec2(inset)),
                          ToColor({1.0f, 0.55f, 0.15f, alpha}), 0.0f, 0, band);
        }
    }
    if (overlay.showFrameRate) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f fps  %.1f ms", overlay.fps, overlay.milliseconds);
        const float pixels = 20.0f * canvas.scale;
        const glm::vec2 size = MeasureText(canvas.font, pixels, text) + glm::vec2(16.0f, 8.0f) * canvas.scale;
        // Bottom left, clear of the balances and the menu's buttons.
        const glm::vec2 at{8.0f * canvas.scale, canvas.size.y - size.y - 8.0f * canvas.scale};
        list->AddRectFilled(Im(at), Im(at + size), ToColor({0, 0, 0, 0.55f}), 6.0f * canvas.scale);
        DrawGameText(list, canvas.font, pixels, at, size, TextAlign::Center, text, {0.6f, 1.0f, 0.6f, 1.0f});
    }
}

} // namespace Render
