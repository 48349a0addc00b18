#pragma once
// Scene 3: the battle. The arena with its navmesh and palisade, the scenery of the saved
// location, the enemy army's formation points, the allied roster's slots in the grid's shape,
// the hero, and the battle's panels.

#include "content/Assets.h"
#include "content/scenes/BattleUi.h"
#include "platform/scene/Scene.h"

#include <vector>

namespace Quillnest::Cor {
class BattleController;
class LoaderScene;
namespace Money {
class RewardController;
}
} // namespace Quillnest::Cor

namespace Content {

struct BattleLayout {
    Platform::Handle<Platform::GameObject> arena;     // the ground; carries the navmesh
    Platform::Handle<Platform::GameObject> scenery;   // where the location is built
    Platform::Handle<Platform::GameObject> enemyArmy; // its formation points below it
    std::vector<Platform::Handle<Platform::GameObject>> linePoints, circlePoints, trianglePoints;
    Platform::Handle<Platform::GameObject> formation;          // the allied roster's slots below it
    std::vector<Platform::Handle<Platform::GameObject>> slots; // one per grid cell, by index
    Platform::Handle<Platform::GameObject> heroSpawn;          // where the selected hero comes into being
    Platform::Handle<Platform::GameObject> camera;             // the battle camera, which orbits the hero
    Platform::Handle<Platform::GameObject> cameraAim;          // far ahead of the camera: the hero faces it
    BattleUiLayout ui;
    Platform::Handle<Platform::GameObject> managers; // carries the scene's controllers
};

BattleLayout LayOutBattleScene(Platform::Scene& scene, const Assets& assets);
void WireBattleScene(Platform::Scene& scene, const BattleLayout& layout, const Assets& assets);
void BuildBattleScene(Platform::Scene& scene, const Assets& assets);

// Pieces that the first battle (scene 1) shares with this one.

// The hero's place with the camera behind it, the ground with its navmesh, the palisade and the
// scenery's place.
void LayOutArena(Platform::Scene& scene, const Assets& assets, BattleLayout& layout);
// The managers of a battle scene: the scenery, the panels, settings, wallet, analytics, kill
// count, cover image, the reward of `reward`, and the referee (without an enemy army).
Quillnest::Cor::BattleController& WireBattleManagers(const BattleLayout& layout, const Assets& assets,
                                                     const SceneReward& reward, bool tutorial);
// What steers the hero (the orbit camera, the movement stick's link, the three combat
// buttons); each finds the hero at its start.
void WireHeroControls(const BattleLayout& layout, const Assets& assets);
// The reward of a battle scene, paid through the claim controls of both result panels.
Quillnest::Cor::Money::RewardController& WireRewards(Platform::GameObject& managers, const BattleUiLayout& ui,
                                                     Quillnest::Cor::LoaderScene& loader,
                                                     const SceneReward& amounts);

} // namespace Content
