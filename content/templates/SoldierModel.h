#pragma once
// The body every soldier template shares: its look by level and its floating level number.

#include "content/assets/SoldiersAsset.h"
#include "platform/scene/Scene.h"

#include <glm/vec4.hpp>

namespace Content {

// The player's side's trim (helmet and shield).
inline constexpr glm::vec4 kPlayerTrim{0.25f, 0.45f, 0.95f, 1.0f};

// The body of a soldier of `level`, facing its local -z, under `root`.
Platform::GameObject& BuildSoldierModel(Platform::Scene& scene, Platform::GameObject& root, int level,
                                        const SoldierLook& look, glm::vec4 trim);
// The soldier's level number, floating over its head.
Platform::GameObject& AddLevelLabel(Platform::Scene& scene, Platform::GameObject& root, int level,
                                    const SoldierLook& look);

} // namespace Content
