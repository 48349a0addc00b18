#pragma once
// The soldiers that fight: nine of the player's army and nine of the enemy's, by level. Both
// sides share one body (a humanoid rig that the clips animate, body zones, a sword arm whose
// weapon volume sweeps the space in front at each swing, a newcomer sensor and a blood pool)
// and differ in colours, side and layers.

#include "content/Assets.h"
#include "platform/scene/Scene.h"

#include <vector>

namespace Content {

enum class Side { Allies, Enemy };

// Entry k is the soldier of level k + 1.
std::vector<Platform::Template> ArmySoldierTemplates(const Assets& assets, Side side);
Platform::Template SoldierTemplate(const Assets& assets, Side side, int level);

// Names of the parts below a soldier that clips and code address.
namespace SoldierParts {
inline constexpr const char* Rig = "Rig";
inline constexpr const char* SwordArm = "ArmR";
inline constexpr const char* Weapon = "Blade";
inline constexpr const char* Sensor = "Sensor";
inline constexpr const char* DieBlood = "DieBlood";
} // namespace SoldierParts

} // namespace Content
