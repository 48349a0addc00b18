#pragma once
// Scene 1 until the tutorial battle exists: the army in formation and a way back to camp.

#include "content/Assets.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

#include <vector>

namespace Content {

struct BattleStandInLayout {
    Platform::Handle<Platform::GameObject> formation;
    std::vector<Platform::Handle<Platform::GameObject>> slots; // one per grid cell, by index
    Platform::Handle<Platform::UiButton> claimButton;
    Platform::Handle<Platform::GameObject> cover;
    Platform::Handle<Platform::GameObject> flow;
};

BattleStandInLayout LayOutBattleStandIn(Platform::Scene& scene, const Assets& assets);
void WireBattleStandIn(const BattleStandInLayout& layout, const Assets& assets);
void BuildBattleStandIn(Platform::Scene& scene, const Assets& assets);

} // namespace Content
