#pragma once
// The four scenes, built in code from the tuning data: content/scenes/ has one builder per
// scene, content/templates/ one file per template family, content/assets/ one reader per file.

#include "content/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/save/SaveStore.h"

namespace Content {

// Registers the game's physics layers, the builders of scenes 0 to 3 (see shared/SceneIndex.h)
// and, with the engine's save store, the table of save keys that its loads are checked against.
void RegisterScenes(Platform::Engine& engine, const Assets& assets);

// Every key the game saves with these assets, with its type and the values the game can write
// there (flow/SavedProgress.h): `SaveKeyTableFor(assets).Allows(key, value)` says whether a
// stored value is one the game could have written.
Platform::SaveKeyTable SaveKeyTableFor(const Assets& assets);

} // namespace Content
