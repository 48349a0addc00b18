/*
 * Builds a battlefield without a fight: camera, ground, an empty army formation, and a canvas with
 * a title, a note and one button. The formation's slots are handed to a PlayerUnitsManager
 * together with the battle soldier templates. The button leads out through a LoaderScene, which
 * shares the canvas's cover image.
 */
#include "content/Content.h"
#include "content/Scenery.h"
#include "content/Soldiers.h"
#include "content/UiKit.h"
#include "flow/LoaderScene.h"
#include "grid/PlayerUnitsManager.h"

namespace Content {

using namespace Ui;
using Platform::GameObject;
namespace Cor = Quillnest::Cor;

void BuildBattleStandIn(Platform::Scene& scene, const Assets& assets) {
    // The same builder serves two scenes; the build index changes only the title.
    const bool tutorial = scene.buildIndex() == 1;
    MakeCamera(scene, "MainCamera", nullptr, {0.0f, 7.0f, -12.0f}, {0.0f, 0.0f, 2.0f}, 50.0f);
    MakeGround(scene, {0.55f, 0.62f, 0.38f, 1.0f});

    // The army stands in the grid's shape, one slot per cell, facing the enemy side.
    GameObject& formation = scene.CreateObject("Formation");
    auto& roster = formation.AddComponent<Cor::Units::PlayerUnitsManager>();
    roster.isArmyFormation = false;
    roster.prefabUnits = BattleSoldierTemplates(assets);
    const GridTuning& grid = assets.grid;
    for (int row = 0; row < grid.rows; ++row) {
        for (int col = 0; col < grid.columns; ++col) {
            // Row-major, so with five columns row 1, column 2 is slot 7.
            const int index = row * grid.columns + col;
            GameObject& spot = scene.CreateObject("Slot" + std::to_string(index), &formation);
            // Columns are centred on x = 0 and rows run back toward the camera: with five columns,
            // column 0 stands at (0 - 2) * 1.8 = -3.6, and row 1 at z = -1.8.
            spot.transform.localPosition = {(static_cast<float>(col) - (grid.columns - 1) * 0.5f) * 1.8f,
                                            0.0f, -static_cast<float>(row) * 1.8f};
            // Slots start without a unit; the stored index matches the slot's place in the list.
            roster.armyMemebers.push_back({Cor::Helpers::UnitType::NullUnit, spot, index});
        }
    }

    GameObject& canvas = Canvas(scene);
    Text(scene, "Title", canvas, {{0.5f, 0.0f}, {0, 70}, {1000, 80}},
         tutorial ? "TRAINING GROUND" : "BATTLEFIELD", 64.0f)
        .color = Colors::Gold;
    Text(scene, "Note", canvas, {{0.5f, 0.0f}, {0, 140}, {1000, 50}}, "Your army stands ready.", 32.0f);
    auto& claim = Button(scene, "ClaimButton", canvas, {{0.5f, 1.0f}, {0, -90}, {360, 110}}, Colors::Green,
                         "BACK TO CAMP", 42.0f);

    GameObject& cover = CoverImage(scene, canvas);
    GameObject& flow = scene.CreateObject("Flow");
    auto& loader = flow.AddComponent<Cor::LoaderScene>();
    loader.loadImg = cover;
    OnClick<Cor::LoaderScene>(claim, loader, [](Cor::LoaderScene& l) { l.LoadScene(2); });
}

} // namespace Content
