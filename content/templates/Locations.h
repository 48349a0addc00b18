#pragma once
// The two sceneries of the battle: the meadow (location counter 0 to 4) and the canyon
// (5 to 9). Looks only: the arena's ground and walls are the scene's own.

#include "platform/scene/Scene.h"

#include <vector>

namespace Content {

std::vector<Platform::Template> LocationTemplates();

} // namespace Content
