#pragma once
// The four scenes, built in code from the tuning data.

#include "content/Assets.h"
#include "platform/engine/Engine.h"

namespace Content {

// Scene indices: 0 boot, 1 tutorial battle, 2 main, 3 battle.
void RegisterScenes(Platform::Engine& engine, const Assets& assets);

void BuildBootScene(Platform::Scene& scene, const Assets& assets);
void BuildMainScene(Platform::Scene& scene, const Assets& assets);
// The battle: the saved army against the enemy army of the saved level.
void BuildBattleScene(Platform::Scene& scene, const Assets& assets);
// Scene 1 until the tutorial battle exists: the army in formation and a way back.
void BuildBattleStandIn(Platform::Scene& scene, const Assets& assets);

} // namespace Content
