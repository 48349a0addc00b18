#pragma once
// Soldier templates by level: the grid soldiers of the main scene and the battle soldiers.

#include "content/Assets.h"
#include "platform/scene/Scene.h"

#include <vector>

namespace Content {

// Entry k is the soldier of level k + 1.
std::vector<Platform::Template> GridSoldierTemplates(const Assets& assets);
std::vector<Platform::Template> BattleSoldierTemplates(const Assets& assets);

// The body of a soldier of `level`, facing its local -z, under `root`.
Platform::GameObject& BuildSoldierModel(Platform::Scene& scene, Platform::GameObject& root, int level,
                                        const SoldierLook& look, glm::vec4 trim);

} // namespace Content
