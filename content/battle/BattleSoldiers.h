#pragma once
// The battle's fighters: nine allied and nine enemy soldier templates by level, and the
// blood splash their hit boxes spray.

#include "content/Assets.h"
#include "platform/scene/Scene.h"

#include <vector>

namespace Content {

enum class Side { Allies, Enemy };

// Entry k is the soldier of level k + 1.
std::vector<Platform::Template> ArmySoldierTemplates(const Assets& assets, Side side);
Platform::Template SoldierTemplate(const Assets& assets, Side side, int level);
// A short red burst that removes itself.
Platform::Template BloodSplash();

// Names of the parts that code and animation clips look for under a soldier.
namespace SoldierParts {
inline constexpr const char* Model = "Model";
inline constexpr const char* Arm = "Arm";
inline constexpr const char* Weapon = "Weapon";
inline constexpr const char* Sensor = "Sensor";
inline constexpr const char* DieBlood = "DieBlood";
} // namespace SoldierParts

} // namespace Content
