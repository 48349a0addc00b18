#pragma once
// World labels (a soldier's level): text standing above its object, facing the screen.

#include "render/Canvas.h"

namespace Platform {
class Scene;
}

namespace Render {

// `screen` is the engine's screen in reference units; labels behind the camera are skipped.
void DrawWorldLabels(const Platform::Scene& scene, const Canvas& canvas, glm::vec2 screen);

} // namespace Render
