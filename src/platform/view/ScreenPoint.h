#pragma once
// Named scene points (see NamedPoints.h) as the player sees them.

#include "platform/scene/Scene.h"

#include <glm/vec2.hpp>
#include <optional>
#include <string_view>

namespace Platform {

// Where the main camera shows the point named `name`, in reference units on the engine's
// screen; nothing without such a point or without a camera.
[[nodiscard]] std::optional<glm::vec2> NamedPointOnScreen(const Scene& scene, std::string_view name);

} // namespace Platform
