/*
 * Finds the main camera, then the named point, and projects the point through that camera; the
 * first lookup to fail ends the call with nothing.
 */
#include "platform/view/ScreenPoint.h"

#include "platform/scene/NamedPoints.h"
#include "platform/view/Camera.h"

namespace Platform {

std::optional<glm::vec2> NamedPointOnScreen(const Scene& scene, std::string_view name) {
    const Camera* camera = MainCamera(scene);
    if (!camera) return std::nullopt;
    const std::optional<glm::vec3> world = FindNamedPoint(scene, name);
    if (!world) return std::nullopt;
    return glm::vec2(camera->WorldToScreenPoint(*world));
}

} // namespace Platform
