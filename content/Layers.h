#pragma once
// The game's physics layers and which of them collide. Content registers them with the
// engine once, before any scene is built; builders use the indices below.

#include "platform/physics/PhysicsLayers.h"

namespace Content::Layers {

inline constexpr int Default = 0;
inline constexpr int Ground = 1;
inline constexpr int Units = 2; // the grid's draggable soldiers

void Register(Platform::PhysicsLayers& layers);

} // namespace Content::Layers
