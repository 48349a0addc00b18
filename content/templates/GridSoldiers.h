#pragma once
// The nine grid soldiers of the main scene, by level: picked up, dragged and merged.

#include "content/Assets.h"
#include "platform/scene/Scene.h"

#include <vector>

namespace Content {

// Entry k is the soldier of level k + 1.
std::vector<Platform::Template> GridSoldierTemplates(const Assets& assets);

} // namespace Content
