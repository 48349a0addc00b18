#pragma once
// The four scenes, built in code from the tuning data: content/scenes/ has one builder per
// scene, content/templates/ one file per template family, content/assets/ one reader per file.

#include "content/Assets.h"
#include "platform/engine/Engine.h"

namespace Content {

// Registers the game's physics layers and the builders of scenes 0 to 3 (see shared/SceneIndex.h).
void RegisterScenes(Platform::Engine& engine, const Assets& assets);

} // namespace Content
