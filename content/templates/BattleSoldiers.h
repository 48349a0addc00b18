#pragma once
// The nine battle soldiers, by level, as the battle scenes show the army until they fight.

#include "content/Assets.h"
#include "platform/scene/Scene.h"

#include <vector>

namespace Content {

// Entry k is the soldier of level k + 1.
std::vector<Platform::Template> BattleSoldierTemplates(const Assets& assets);

} // namespace Content
