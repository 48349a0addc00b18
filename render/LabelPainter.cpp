/*
 * Walks the active objects of a scene and draws each enabled, non-empty world label as text
 * centred on a point above its object, sized by its distance from the main camera.
 */
#include "render/LabelPainter.h"

#include "platform/view/Camera.h"
#include "platform/view/Rendering.h"
#include "render/SceneWalk.h"
#include "render/TextPainter.h"

namespace Render {

namespace {
constexpr float kLabelSize = 40.0f;     // reference units at kLabelDistance
constexpr float kLabelDistance = 12.0f; // nearer labels grow, farther ones shrink, within limits
} // namespace

void DrawWorldLabels(const Platform::Scene& scene, const Canvas& canvas, glm::vec2 screen) {
    const Platform::Camera* camera = Platform::MainCamera(scene);
    if (!camera) return;
    ForEachActiveObject(scene, [&](const Platform::GameObject& object) {
        const auto* label = EnabledComponent<Platform::WorldLabel>(object);
        if (!label || label->text.empty()) return;
        const glm::vec3 world = object.transform.position() + glm::vec3(0.0f, label->height, 0.0f);
        const glm::vec3 p = camera->WorldToScreenPoint(world, screen);
        if (p.z <= camera->nearClip) return;
        // Full size at distance 12. The limits are reached at 8 (60 reference units) and at 20 (24
        // units).
        const float pixels = kLabelSize * canvas.scale * std::clamp(kLabelDistance / p.z, 0.6f, 1.5f);
        const glm::vec2 at = canvas.ToPixels(glm::vec2(p));
        // Four text heights wide, with its middle on the projected point.
        const glm::vec2 box{pixels * 4.0f, pixels};
        DrawGameText(canvas.list, canvas.font, pixels, at - box * 0.5f, box, TextAlign::Center, label->text,
                     label->color);
    });
}

} // namespace Render
