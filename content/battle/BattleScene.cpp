/*
 * Builds the objects of the battle scene and wires their components together. BuildBattleScene
 * makes the camera, arena and UI first, then the managers, which take handles to the UI's texts,
 * bars and panels. The enemy army comes before the controller that refers to it, and the hero and
 * the allied roster come last. Both armies are given soldier templates here, not finished
 * soldiers. Those templates point into the assets, so the assets have to outlive them.
 */
#include "battle/BattleController.h"
#include "battle/EnemyArmy.h"
#include "battle/KillsCounter.h"
#include "content/Content.h"
#include "content/Layers.h"
#include "content/Scenery.h"
#include "content/UiKit.h"
#include "content/battle/BattleSoldiers.h"
#include "content/battle/BattleUi.h"
#include "content/battle/Formations.h"
#include "content/battle/HeroStandIn.h"
#include "content/battle/Locations.h"
#include "economy/Wallet.h"
#include "flow/AnalyticsController.h"
#include "flow/LoaderScene.h"
#include "flow/LocationSpawner.h"
#include "flow/UIManager.h"
#include "grid/PlayerUnitsManager.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "settings/SettingsController.h"

#include <string>

namespace Content {

using namespace Ui;
using Platform::GameObject;
using Platform::Primitive;
namespace Cor = Quillnest::Cor;

namespace {

// The arena's floor and its palisade, the ground the navmesh is built on.
constexpr float kHalfWidth = 16.0f;
constexpr float kNear = -15.0f;
constexpr float kFar = 15.0f;
// On the centre line, 4.5 units in from the near edge at -15.
const glm::vec3 kHeroPlace{0.0f, 0.0f, -10.5f};

void BuildArena(Platform::Scene& scene) {
    GameObject& ground = scene.CreateObject("ArenaGround");
    ground.layer = Layers::Ground;
    auto& floor = ground.AddComponent<Platform::BoxCollider>();
    // Half a unit thick and centred at -0.25, so the surface to stand on is at y = 0.
    floor.center = {0.0f, -0.25f, 0.0f};
    // 34 by 32, one unit more on each side than the visible floor, so that it reaches under the
    // walls to their outer faces.
    floor.size = {2.0f * kHalfWidth + 2.0f, 0.5f, kFar - kNear + 2.0f};
    MakeMesh(scene, "ArenaFloor", &ground, Primitive::Box, {0.0f, -0.02f, 0.0f},
             {2.0f * kHalfWidth, 0.06f, kFar - kNear}, {0.62f, 0.56f, 0.40f, 1.0f});
    auto& surface = ground.AddComponent<Platform::NavMeshSurface>();
    surface.settings.agentRadius = 0.4f;
    // The navmesh takes the collider's own box, so the ground for path finding and the ground for
    // physics stay the same.
    surface.groundBoxes.push_back({floor.center, floor.size});

    const float midZ = 0.5f * (kNear + kFar);
    const float depth = kFar - kNear;
    // The side walls are 32 deep and cover the corners; the near and far ones, 32 wide, fit
    // between them. Inner faces lie on the floor's edge: the left wall is centred at -16.5 and 1
    // wide, so it ends at -16.
    const struct {
        const char* name;
        glm::vec3 at, size;
    } walls[] = {{"WallLeft", {-kHalfWidth - 0.5f, 0.6f, midZ}, {1.0f, 1.2f, depth + 2.0f}},
                 {"WallRight", {kHalfWidth + 0.5f, 0.6f, midZ}, {1.0f, 1.2f, depth + 2.0f}},
                 {"WallNear", {0.0f, 0.6f, kNear - 0.5f}, {2.0f * kHalfWidth, 1.2f, 1.0f}},
                 {"WallFar", {0.0f, 0.6f, kFar + 0.5f}, {2.0f * kHalfWidth, 1.2f, 1.0f}}};
    for (const auto& w : walls) {
        auto& mesh = MakeMesh(scene, w.name, nullptr, Primitive::Box, w.at, w.size, {0.50f, 0.36f, 0.22f, 1.0f});
        mesh.gameObject().layer = Layers::Wall;
        mesh.gameObject().AddComponent<Platform::BoxCollider>();
        // The navmesh has its own list of obstacles beside the colliders, filled from the same
        // position and size so that the two agree.
        surface.obstacleBoxes.push_back({w.at, w.size});
    }
}

// Position and yaw are relative to the parent, so moving the army's root moves its formations with
// it.
GameObject& Point(Platform::Scene& scene, const std::string& name, GameObject& parent, const Spot& spot) {
    GameObject& point = scene.CreateObject(name, &parent);
    point.transform.localPosition = spot.position;
    point.transform.localRotation = Platform::EulerToQuat({0.0f, spot.yaw, 0.0f});
    return point;
}

Cor::EnemyArmy& BuildEnemyArmy(Platform::Scene& scene, const Assets& assets) {
    GameObject& root = scene.CreateObject("EnemyArmy");
    auto& army = root.AddComponent<Cor::EnemyArmy>();
    const struct {
        const char* name;
        std::vector<Platform::Handle<GameObject>>* points;
    } formations[] = {{"LinePoint", &army.linePoints}, {"CirclePoint", &army.circlePoints},
                      {"TrianglePoint", &army.trianglePoints}};
    // The index f picks both the table row and the shape from FormationSpots, so the rows have to
    // keep the order that function uses.
    for (int f = 0; f < 3; ++f) {
        const std::vector<Spot> spots = FormationSpots(f);
        for (size_t i = 0; i < spots.size(); ++i)
            formations[f].points->push_back(
                Point(scene, formations[f].name + std::to_string(i), root, spots[i]));
    }
    const std::vector<Platform::Template> soldiers = ArmySoldierTemplates(assets, Side::Enemy);
    for (const ArmyLevel& level : assets.armyLevels) {
        Quillnest::SO::SO_EnemyArmySettings settings;
        settings.formationType = static_cast<Cor::Helpers::FormationType>(level.formation);
        // Soldier levels count from 1 and the templates from 0: level 3 takes soldiers[2].
        for (int soldierLevel : level.soldiers)
            settings.armyUnits.push_back(soldiers[static_cast<size_t>(soldierLevel - 1)]);
        army.armyLevels.push_back(std::move(settings));
    }
    return army;
}

void BuildAlliedArmy(Platform::Scene& scene, const Assets& assets) {
    GameObject& formation = scene.CreateObject("Formation");
    auto& roster = formation.AddComponent<Cor::Units::PlayerUnitsManager>();
    roster.isArmyFormation = false;
    roster.prefabUnits = ArmySoldierTemplates(assets, Side::Allies);
    const int cells = assets.grid.columns * assets.grid.rows;
    for (int index = 0; index < cells; ++index) {
        GameObject& slot = scene.CreateObject("Slot" + std::to_string(index), &formation);
        slot.transform.localPosition = RosterSlotPosition(index, assets.grid);
        // A slot starts as NullUnit, with no soldier type set, and stores the same index its
        // position was derived from.
        roster.armyMemebers.push_back({Cor::Helpers::UnitType::NullUnit, slot, index});
    }
}

} // namespace

void BuildBattleScene(Platform::Scene& scene, const Assets& assets) {
    MakeCamera(scene, "MainCamera", nullptr, {0.0f, 19.0f, -25.0f}, {0.0f, 0.0f, 1.0f}, 50.0f).background = {
        0.55f, 0.72f, 0.90f, 1.0f};
    BuildArena(scene);

    GameObject& scenery = scene.CreateObject("LocationSpawner");
    auto& spawner = scenery.AddComponent<Cor::LocationSpawner>();
    spawner.locations = LocationTemplates();
    spawner.isBattle = true;

    // Built before the managers, since they take its handles below.
    BattleUi ui = BuildBattleUi(scene);

    GameObject& managers = scene.CreateObject("Managers");
    auto& panels = managers.AddComponent<Cor::UIManager>();
    panels.leftJoystickScreen = ui.leftJoystickScreen;
    panels.rightJoystickScreen = ui.rightJoystickScreen;
    panels.startScreen = ui.startScreen;
    panels.controllScreen = ui.controllScreen;
    panels.battleScreen = ui.battleScreen;
    panels.playerScreen = ui.playerScreen;
    panels.moneyScreen = ui.moneyScreen;
    panels.loseScreen = ui.loseScreen;
    panels.winScreen = ui.winScreen;

    auto& settings = managers.AddComponent<Cor::Settings::SettingsController>();
    settings.isOffVibration = assets.settings.vibrationOff;
    settings.sensetivety = assets.settings.sensitivity;

    auto& wallet = managers.AddComponent<Cor::Money::Wallet>();
    wallet.textAmmountMoney = *ui.moneyText;
    // The tween is looked up on the text's own object, so BuildBattleUi has to put one there; the
    // crystal text below works the same way.
    wallet.punchMoney = ui.moneyText->GetComponent<Platform::PunchTween>();
    wallet.ammountMoney = assets.economy.startMoney;
    wallet.textAmmountCrystall = *ui.crystalText;
    wallet.punchCrystall = ui.crystalText->GetComponent<Platform::PunchTween>();
    wallet.ammountCrystall = assets.economy.startCrystals;

    auto& analytics = managers.AddComponent<Cor::AnalyticsController>();
    auto& kills = managers.AddComponent<Cor::Player::KillsCounter>();
    kills.textCount = {*ui.playerKills, *ui.winKills};

    auto& loader = managers.AddComponent<Cor::LoaderScene>();
    loader.loadImg = ui.cover;
    // Until the rewards are paid here, claiming goes straight back to camp.
    for (Platform::UiButton* claim : {ui.winClaim, ui.loseClaim})
        OnClick<Cor::LoaderScene>(*claim, loader, [](Cor::LoaderScene& l) { l.LoadScene(2); });

    Cor::EnemyArmy& army = BuildEnemyArmy(scene, assets);
    army.textArmy = *ui.armyLevel;

    auto& controller = managers.AddComponent<Cor::BattleController>();
    controller.sliderAlliesUnits = *ui.alliesBar;
    controller.sliderEnemyUnits = *ui.enemyBar;
    controller.counterAllies = *ui.alliesCounter;
    controller.counterEnemys = *ui.enemyCounter;
    controller._enemyArmy = army;
    controller._analyticsController = analytics;
    controller.isTutorialBattle = false;

    // The quaternion is given with w first, so this is the identity and the hero is placed without
    // a turn.
    scene.Instantiate(HeroStandIn(assets), kHeroPlace, glm::quat(1, 0, 0, 0));
    BuildAlliedArmy(scene, assets);
}

} // namespace Content
