/*
 * Builds a simple scene that shows the player's army in formation, with a title, a note and a
 * button back to the main scene. The layout function creates the objects and records their
 * handles; the wiring function then adds the roster and the scene loader to them. The layout must
 * run first, since the wiring uses its handles unchecked.
 */
#include "content/scenes/BattleStandIn.h"

#include "content/GridGeometry.h"
#include "content/Scenery.h"
#include "content/UiKit.h"
#include "content/templates/BattleSoldiers.h"
#include "flow/LoaderScene.h"
#include "grid/PlayerUnitsManager.h"
#include "shared/SceneIndex.h"
#include "shared/SceneNames.h"

namespace Content {

using namespace Ui;
using Platform::GameObject;
namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;

BattleStandInLayout LayOutBattleStandIn(Platform::Scene& scene, const Assets& assets) {
    BattleStandInLayout layout;
    // Decides nothing but the title: the tutorial scene's index gives TRAINING GROUND, any other
    // gives BATTLEFIELD.
    const bool tutorial = scene.buildIndex() == Cor::SceneIndex::TutorialBattle;
    MakeCamera(scene, Names::MainCamera, nullptr, {0.0f, 7.0f, -12.0f}, {0.0f, 0.0f, 2.0f}, 50.0f);
    MakeGround(scene, {0.55f, 0.62f, 0.38f, 1.0f});

    // The army stands in the grid's shape, one slot per cell, facing the enemy side.
    GameObject& formation = scene.CreateObject("Formation");
    layout.formation = formation;
    for (int index = 0; index < assets.grid.CellCount(); ++index) {
        GameObject& slot = scene.CreateObject("Slot" + std::to_string(index), &formation);
        slot.transform.localPosition = FormationSlotPosition(assets.grid, index);
        // Kept in cell order, because the wiring numbers the roster's members by their place in
        // this list.
        layout.slots.push_back(slot);
    }

    GameObject& canvas = Canvas(scene);
    Text(scene, "Title", canvas, {{0.5f, 0.0f}, {0, 70}, {1000, 80}},
         tutorial ? "TRAINING GROUND" : "BATTLEFIELD", 64.0f)
        .color = Colors::Gold;
    Text(scene, "Note", canvas, {{0.5f, 0.0f}, {0, 140}, {1000, 50}}, "Your army stands ready.", 32.0f);
    layout.claimButton = Button(scene, Names::ClaimButton, canvas, {{0.5f, 1.0f}, {0, -90}, {360, 110}},
                                Colors::Green, "BACK TO CAMP", 42.0f);
    layout.cover = CoverImage(scene, canvas);
    layout.flow = scene.CreateObject("Flow");
    return layout;
}

void WireBattleStandIn(const BattleStandInLayout& layout, const Assets& assets) {
    // Each member starts as a NullUnit with its slot and cell index; the templates are supplied
    // beside them, not placed in the slots here.
    auto& roster = layout.formation->AddComponent<Cor::Units::PlayerUnitsManager>();
    roster.isArmyFormation = false;
    roster.prefabUnits = BattleSoldierTemplates(assets);
    for (size_t i = 0; i < layout.slots.size(); ++i)
        roster.armyMemebers.push_back(
            {Cor::Helpers::UnitType::NullUnit, layout.slots[i], static_cast<int>(i)});

    auto& loader = layout.flow->AddComponent<Cor::LoaderScene>();
    // The cover has to come from the same layout, as the loader is given its image here and the
    // button's click goes through that loader.
    loader.loadImg = layout.cover;
    OnClick<Cor::LoaderScene>(*layout.claimButton, loader,
                              [](Cor::LoaderScene& l) { l.LoadScene(Cor::SceneIndex::Main); });
}

void BuildBattleStandIn(Platform::Scene& scene, const Assets& assets) {
    WireBattleStandIn(LayOutBattleStandIn(scene, assets), assets);
}

} // namespace Content
