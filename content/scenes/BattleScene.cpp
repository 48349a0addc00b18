/*
 * Builds the battle scene in two passes. The layout pass creates objects, places them and records
 * handles to them in a BattleLayout; the wiring pass adds the game's components to those objects
 * and links them through that record. Wiring reads handles without checking them, so the layout
 * has to be complete first, and BuildBattleScene keeps that order. The arena, the managers, the
 * hero's controls and the reward are separate functions outside the unnamed namespace, so that
 * another battle scene can reuse them without the enemy army and the roster.
 */
#include "content/scenes/BattleScene.h"

#include "battle/BattleController.h"
#include "battle/EnemyArmy.h"
#include "battle/KillsCounter.h"
#include "content/Formations.h"
#include "content/GridGeometry.h"
#include "content/Layers.h"
#include "content/Scenery.h"
#include "content/UiKit.h"
#include "content/templates/ArmySoldiers.h"
#include "content/templates/BloodSplash.h"
#include "content/templates/Coins.h"
#include "content/templates/Heroes.h"
#include "content/templates/Locations.h"
#include "economy/RewardController.h"
#include "economy/Wallet.h"
#include "flow/AnalyticsController.h"
#include "flow/LoaderScene.h"
#include "flow/LocationSpawner.h"
#include "flow/SceneMusic.h"
#include "flow/UIManager.h"
#include "grid/PlayerUnitsManager.h"
#include "hero/AttackButton.h"
#include "hero/BlockButton.h"
#include "hero/JoysctickControll.h"
#include "hero/PlayerController.h"
#include "hero/SpellButton.h"
#include "hero/ThirdPersonOrbitCamBasic.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "settings/SettingsController.h"
#include "shared/SceneIndex.h"
#include "shared/SceneNames.h"
#include "shared/SoundNames.h"

#include <string>

namespace Content {

using namespace Ui;
using Platform::GameObject;
using Platform::Primitive;
namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;

namespace {

// The arena: its floor and palisade are the ground the navmesh is built on.
constexpr float kHalfWidth = 16.0f;
// With the far edge at 15 the arena is 30 deep and, at twice kHalfWidth, 32 wide. The hero's place
// at z -9.5 and the allied front at z -4 both lie in the near half.
constexpr float kNear = -15.0f;
constexpr float kFar = 15.0f;
const glm::vec3 kAlliedFront{0.0f, 0.0f, -4.0f}; // where the roster's first row stands
const glm::vec3 kHeroPlace{0.0f, 0.0f, -9.5f};

} // namespace

// Layout: the scene's objects, what they look like and where they stand.

void LayOutArena(Platform::Scene& scene, const Assets& assets, BattleLayout& layout) {
    // The battle camera orbits the hero; it starts behind the hero's spawn point. Its aim
    // object, far ahead of it, is what the hero turns to face.
    auto& camera = MakeCamera(scene, Names::MainCamera, nullptr, kHeroPlace + glm::vec3(0.0f, 1.7f, -3.0f),
                              kHeroPlace + glm::vec3(0.0f, 1.7f, 0.0f), assets.heroes.controls.fieldOfView);
    camera.background = {0.55f, 0.72f, 0.90f, 1.0f};
    layout.camera = camera.gameObject();
    // A child of the camera, so the point 30 units along the camera's local +z swings with the
    // view and nothing has to move it.
    GameObject& aim = scene.CreateObject("CameraAim", &camera.gameObject());
    aim.transform.SetLocalPosition({0.0f, 0.0f, 30.0f});
    layout.cameraAim = aim;
    GameObject& ground = scene.CreateObject("ArenaGround");
    ground.layer = Layers::Ground;
    auto& floor = ground.AddComponent<Platform::BoxCollider>();
    // The box is 0.5 thick and centred at -0.25, which puts its top at y = 0, the height the spawn
    // point and the allied front use. In plan it is 34 by 32, one unit past the arena on each
    // side, so it also reaches under the palisade.
    floor.center = {0.0f, -0.25f, 0.0f};
    floor.size = {2.0f * kHalfWidth + 2.0f, 0.5f, kFar - kNear + 2.0f};
    // Only the visible floor: 0.06 thick around y -0.02, so its top shows at 0.01, just above the
    // collider's top at 0.
    MakeMesh(scene, "ArenaFloor", &ground, Primitive::Box, {0.0f, -0.02f, 0.0f},
             {2.0f * kHalfWidth, 0.06f, kFar - kNear}, {0.62f, 0.56f, 0.40f, 1.0f});
    auto& surface = ground.AddComponent<Platform::NavMeshSurface>();
    surface.settings.agentRadius = 0.4f;
    // The navmesh gets the same box as the collider, so where soldiers can path and where they can
    // stand agree. The floor's centre and size must be set before this line reads them.
    surface.groundBoxes.push_back({floor.center, floor.size});

    // With the present edges midZ is 0 and depth is 30. The side walls are 32 long and the end
    // walls 32 wide, each centred half a unit outside the arena: the end walls fill x -16 to 16,
    // the side walls run from z -16 to 16, and the corners close without overlap.
    const float midZ = 0.5f * (kNear + kFar);
    const float depth = kFar - kNear;
    const struct {
        const char* name;
        glm::vec3 at, size;
    } walls[] = {{"WallLeft", {-kHalfWidth - 0.5f, 0.6f, midZ}, {1.0f, 1.2f, depth + 2.0f}},
                 {"WallRight", {kHalfWidth + 0.5f, 0.6f, midZ}, {1.0f, 1.2f, depth + 2.0f}},
                 {"WallNear", {0.0f, 0.6f, kNear - 0.5f}, {2.0f * kHalfWidth, 1.2f, 1.0f}},
                 {"WallFar", {0.0f, 0.6f, kFar + 0.5f}, {2.0f * kHalfWidth, 1.2f, 1.0f}}};
    // Each row becomes three things at one place: a visible box, a collider and a navmesh
    // obstacle. A wall missing from the obstacle list would still block bodies, yet paths would be
    // planned through it.
    for (const auto& w : walls) {
        auto& mesh =
            MakeMesh(scene, w.name, nullptr, Primitive::Box, w.at, w.size, {0.50f, 0.36f, 0.22f, 1.0f});
        mesh.gameObject().layer = Layers::Wall;
        mesh.gameObject().AddComponent<Platform::BoxCollider>();
        // The walls have no parent, so their positions can go to the surface as they are, in the
        // same coordinates as the ground box.
        surface.obstacleBoxes.push_back({w.at, w.size});
    }
    layout.arena = ground;
    layout.scenery = scene.CreateObject("LocationSpawner");
    GameObject& heroSpawn = scene.CreateObject("HeroSpawn");
    heroSpawn.transform.SetLocalPosition(kHeroPlace);
    layout.heroSpawn = heroSpawn;
}

namespace {

// Creates only marks to stand on; the soldiers come from the templates that the wiring pass hands
// to the army and the roster.
void LayOutArmies(Platform::Scene& scene, const Assets& assets, BattleLayout& layout) {
    // Left at the origin, so the formation spots, set below as local positions, are arena
    // positions as well.
    GameObject& army = scene.CreateObject("EnemyArmy");
    layout.enemyArmy = army;
    const struct {
        const char* name;
        std::vector<Platform::Handle<GameObject>>* points;
    } formations[] = {{"LinePoint", &layout.linePoints},
                      {"CirclePoint", &layout.circlePoints},
                      {"TrianglePoint", &layout.trianglePoints}};
    for (int f = 0; f < 3; ++f) {
        const std::vector<Spot> spots = FormationSpots(f);
        for (size_t i = 0; i < spots.size(); ++i) {
            // The suffix restarts with each formation, giving LinePoint0, LinePoint1 and so on,
            // then CirclePoint0. The points keep the order of FormationSpots, the front first.
            GameObject& point = scene.CreateObject(formations[f].name + std::to_string(i), &army);
            point.transform.SetLocalPosition(spots[i].position);
            point.transform.SetLocalRotation(Platform::EulerToQuat({0.0f, spots[i].yaw, 0.0f}));
            formations[f].points->push_back(point);
        }
    }

    // Carries the offset of the whole roster: the slots below hold positions relative to it, so
    // moving kAlliedFront moves the army and keeps its shape.
    GameObject& formation = scene.CreateObject("Formation");
    formation.transform.SetLocalPosition(kAlliedFront);
    layout.formation = formation;
    for (int index = 0; index < assets.grid.CellCount(); ++index) {
        GameObject& slot = scene.CreateObject("Slot" + std::to_string(index), &formation);
        slot.transform.SetLocalPosition(FormationSlotPosition(assets.grid, index));
        // Pushed in index order, so that layout.slots[i] is the slot of grid cell i. WireRoster
        // relies on this when it numbers the members.
        layout.slots.push_back(slot);
    }
}

// Wiring: the components and the references between them.

Cor::EnemyArmy& WireEnemyArmy(const BattleLayout& layout, const Assets& assets) {
    // The three point lists must already be filled by LayOutArmies, since they are assigned here
    // once. The soldier templates are built a single time and then picked from for each army
    // level.
    auto& army = layout.enemyArmy->AddComponent<Cor::EnemyArmy>();
    army.linePoints = layout.linePoints;
    army.circlePoints = layout.circlePoints;
    army.trianglePoints = layout.trianglePoints;
    army.textArmy = layout.ui.armyLevel;
    const std::vector<Platform::Template> soldiers = ArmySoldierTemplates(assets, Side::Enemy);
    for (const ArmyLevel& level : assets.army.levels) {
        Quillnest::SO::SO_EnemyArmySettings settings;
        // The configured number is cast unchecked, so the formation numbers in the army data have
        // to match the values of FormationType.
        settings.formationType = static_cast<Cor::Helpers::FormationType>(level.formation);
        // Soldier levels count from 1 and the templates from 0: level 1 takes entry 0 and level 9
        // entry 8. A level in the data must lie between 1 and the number of templates.
        for (int soldierLevel : level.soldiers)
            settings.armyUnits.push_back(soldiers[static_cast<size_t>(soldierLevel - 1)]);
        army.armyLevels.push_back(std::move(settings));
    }
    return army;
}

// The battle roster begins with empty slots: each member is a NullUnit holding slot i and the
// number i, so the place in the list, the slot and the grid cell share one index.
void WireRoster(const BattleLayout& layout, const Assets& assets) {
    auto& roster = layout.formation->AddComponent<Cor::Units::PlayerUnitsManager>();
    roster.isArmyFormation = false;
    roster.prefabUnits = ArmySoldierTemplates(assets, Side::Allies);
    for (size_t i = 0; i < layout.slots.size(); ++i)
        roster.armyMemebers.push_back(
            {Cor::Helpers::UnitType::NullUnit, layout.slots[i], static_cast<int>(i)});
}

} // namespace

// What steers the hero: the camera, the sticks and the buttons find it at their start.
void WireHeroControls(const BattleLayout& layout, const Assets& assets) {
    // Needs the camera, its aim object, the managers and the interface handles from the layout
    // pass. No hero is passed in here.
    const BattleUiLayout& ui = layout.ui;
    auto& cam = layout.camera->AddComponent<Cor::Player::ThirdPersonOrbitCamBasic>();
    // One stick feeds both directions of the view, so the look and up fields share a handle.
    cam.lookJoystick = ui.camJoystick;
    cam.upJoystick = ui.camJoystick;
    // Far enough behind and above to see the soldiers the hero runs at.
    cam.pivotOffset = {0.0f, 2.2f, 0.0f};
    cam.camOffset = {0.0f, 0.5f, -6.5f};
    cam.angleV = 14.0f;
    cam.cameraCanvas = ui.cameraCanvas;
    cam.aimCam = layout.cameraAim;

    layout.managers->AddComponent<Cor::JoysctickControll>().movementJoystick = ui.moveJoystick;

    // The component sits on the button's own object, and the click is bound to this instance of
    // it.
    auto& attack = ui.attackButton->gameObject().AddComponent<Cor::AttackButton>();
    attack.dilayAttack = assets.heroes.controls.dilayAttack;
    OnClick<Cor::AttackButton>(*ui.attackButton, attack, [](Cor::AttackButton& a) { a.Attack(); });

    // Unlike attack and spell, block gets no click handler here: it is a button to hold, and this
    // wiring gives it just its icon and the two sprites to show on it.
    auto& block = ui.blockButton->gameObject().AddComponent<Cor::BlockButton>();
    block.imgButton = ui.blockIcon;
    block.standartButtonSprite = "shield";
    block.selectedButtonSprite = "shieldGlow";

    auto& spell = ui.spellButton->gameObject().AddComponent<Cor::SpellButton>();
    spell.buttonImg = ui.spellIcon;
    spell.standart = "spell";
    spell.spell = "spellGlow";
    // The small bar under the spell button, which the layout leaves empty at 0.
    spell.sliderSpell = ui.spellCharge;
    OnClick<Cor::SpellButton>(*ui.spellButton, spell, [](Cor::SpellButton& s) { s.CastSpell(); });
}

Cor::Money::RewardController& WireRewards(GameObject& managers, const BattleUiLayout& ui,
                                          Cor::LoaderScene& loader, const SceneReward& amounts) {
    // The coin and crystal points are where the spray appears, and the two single points, on the
    // icons of the balance pills, are where it flies to.
    auto& reward = managers.AddComponent<Cor::Money::RewardController>();
    reward.prefabCoin = CoinTemplate();
    reward.prefabCrystall = CrystallTemplate();
    reward.coinPoints = ui.coinPoints;
    reward.crystallPoints = ui.crystallPoints;
    reward.moneyPoint = ui.moneyPoint;
    reward.crystallPoint = ui.crystallPoint;
    reward.textLoseRewardMoney = ui.loseRewardMoney;
    reward.textWinRewardMoney = ui.winRewardMoney;
    reward.textLoseRewardCrystall = ui.loseRewardCrystall;
    reward.textWinRewardCrystall = ui.winRewardCrystall;
    // The loader has to exist before this call, which is why WireBattleManagers adds it first.
    reward._loaderScene = loader;
    reward.minimalMoney = amounts.minimalMoney;
    reward.maxMoney = amounts.maxMoney;
    reward.minimalCrystall = amounts.minimalCrystall;
    reward.maxCrystall = amounts.maxCrystall;
    // Both result panels claim through the same call on the same controller, so the button pressed
    // does not say whether the battle was won or lost.
    for (const auto& claim : {ui.winClaim, ui.loseClaim})
        OnClick<Cor::Money::RewardController>(*claim, reward,
                                              [](Cor::Money::RewardController& r) { r.ClaimReward(); });
    return reward;
}

// The interface needs the reward already at layout time, because it decides how many spray points
// are created. WireBattleScene must pass the same reward to the wiring, or the points and the
// amounts would belong to different rewards.
BattleLayout LayOutBattleScene(Platform::Scene& scene, const Assets& assets) {
    BattleLayout layout;
    LayOutArena(scene, assets, layout);
    LayOutArmies(scene, assets, layout);
    layout.ui = LayOutBattleUi(scene, assets.rewards.battle);
    layout.managers = scene.CreateObject("Managers");
    return layout;
}

// Returns the battle controller so that the caller can finish it: the enemy army is not set here,
// and WireBattleScene links it afterwards.
Cor::BattleController& WireBattleManagers(const BattleLayout& layout, const Assets& assets,
                                          const SceneReward& reward, bool tutorial) {
    const BattleUiLayout& ui = layout.ui;
    GameObject& managers = *layout.managers;

    // The first battle builds the scenery but does not move the location counter on.
    auto& spawner = layout.scenery->AddComponent<Cor::LocationSpawner>();
    spawner.locations = LocationTemplates();
    spawner.isBattle = !tutorial;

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
    settings.isOffSound = assets.settings.soundOff;
    settings.sensetivety = assets.settings.sensitivity;
    managers.AddComponent<Cor::SceneMusic>().music = Cor::SoundNames::BattleMusic;

    auto& wallet = managers.AddComponent<Cor::Money::Wallet>();
    wallet.textAmmountMoney = ui.moneyText;
    // The interface layout put this tween on the balance text's own object, so it is looked up
    // there and needs no handle in the layout.
    wallet.punchMoney = ui.moneyText->GetComponent<Platform::PunchTween>();
    wallet.ammountMoney = assets.economy.startMoney;
    wallet.textAmmountCrystall = ui.crystalText;
    wallet.punchCrystall = ui.crystalText->GetComponent<Platform::PunchTween>();
    wallet.ammountCrystall = assets.economy.startCrystals;

    auto& analytics = managers.AddComponent<Cor::AnalyticsController>();
    auto& kills = managers.AddComponent<Cor::Player::KillsCounter>();
    // One count drives two labels, the one on the hero's box and the one in the victory window.
    kills.textCount = {ui.playerKills, ui.winKills};

    // Added ahead of the reward, which takes a reference to it.
    auto& loader = managers.AddComponent<Cor::LoaderScene>();
    loader.loadImg = ui.cover;
    WireRewards(managers, ui, loader, reward);

    auto& controller = managers.AddComponent<Cor::BattleController>();
    controller.sliderAlliesUnits = ui.alliesBar;
    controller.sliderEnemyUnits = ui.enemyBar;
    controller.counterAllies = ui.alliesCounter;
    controller.counterEnemys = ui.enemyCounter;
    controller._analyticsController = analytics;
    controller.isTutorialBattle = tutorial;
    return controller;
}

// The army is wired first so that the controller can be given it as soon as the managers exist.
void WireBattleScene(Platform::Scene& /*scene*/, const BattleLayout& layout, const Assets& assets) {
    Cor::EnemyArmy& army = WireEnemyArmy(layout, assets);
    Cor::BattleController& controller = WireBattleManagers(layout, assets, assets.rewards.battle, false);
    controller._enemyArmy = army;

    // The selected hero comes into being at its spawn point while the scene is being created.
    auto& spawn = layout.heroSpawn->AddComponent<Cor::Player::PlayerController>();
    spawn.isMain = false;
    spawn.prefabHeroes = HeroTemplates(assets, BloodSplash());
    WireHeroControls(layout, assets);
    WireRoster(layout, assets);
}

// The layout is a temporary that lives until the wiring returns. That is long enough, because the
// components take over the handles they need as values.
void BuildBattleScene(Platform::Scene& scene, const Assets& assets) {
    WireBattleScene(scene, LayOutBattleScene(scene, assets), assets);
}

} // namespace Content
