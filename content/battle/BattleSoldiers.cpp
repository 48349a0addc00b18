/*
 * Builds the soldiers of both sides from primitives, colliders and battle components. BuildSoldier
 * does the work on a root object it is given: the side decides colours, layers and targets, the
 * level decides size and stats. SoldierTemplate wraps it in a callable, and ArmySoldierTemplates
 * makes one for each of the nine levels. Hit zones refer to the root's HeathUnit, and UnitBot to
 * the agent, animator, weapon and blood pool, so those parts are made before what refers to them.
 */
#include "content/battle/BattleSoldiers.h"

#include "battle/BattleNames.h"
#include "battle/HeathUnit.h"
#include "battle/HitBox.h"
#include "battle/Unit.h"
#include "battle/UnitBot.h"
#include "battle/Weapon.h"
#include "content/Layers.h"
#include "content/Scenery.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"

#include <string>

namespace Content {

using Platform::GameObject;
using Platform::Primitive;
namespace Units = Quillnest::Cor::Units;
using Quillnest::Cor::Helpers::HitBoxType;

namespace {

struct SideLook {
    const char* name;
    glm::vec4 trim;
    glm::vec4 label;
    float tint; // share of the side's colour in the body
    glm::vec3 tintColor;
};

const SideLook kAllies{"Soldier", {0.25f, 0.45f, 0.95f, 1.0f}, {0.75f, 0.85f, 1.0f, 1.0f}, 0.0f, {0, 0, 0}};
const SideLook kEnemy{"Enemy", {0.85f, 0.16f, 0.14f, 1.0f}, {1.0f, 0.55f, 0.5f, 1.0f}, 0.6f, {0.22f, 0.2f, 0.22f}};

const glm::vec4 kSkin{0.96f, 0.82f, 0.68f, 1.0f};
const glm::vec4 kSteel{0.85f, 0.87f, 0.9f, 1.0f};
const glm::vec4 kBlood{0.62f, 0.03f, 0.04f, 1.0f};

// The zones of a soldier share the one HeathUnit passed in; the type tells them apart.
void AddHitBox(GameObject& zone, HitBoxType type, glm::vec3 size, int layer, Units::HeathUnit& health) {
    zone.tag = Quillnest::Cor::BattleNames::HitTrigger;
    zone.layer = layer;
    auto& box = zone.AddComponent<Platform::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    auto& hitBox = zone.AddComponent<Units::HitBox>();
    hitBox._hitBoxType = type;
    hitBox._heathUnit = health;
    hitBox.effectBlood = BloodSplash();
}

GameObject& Zone(Platform::Scene& scene, const char* name, GameObject& parent, glm::vec3 at) {
    GameObject& zone = scene.CreateObject(name, &parent);
    zone.transform.localPosition = at;
    return zone;
}

void BuildSoldier(GameObject& root, const Assets& assets, Side side, int level) {
    Platform::Scene& scene = root.scene();
    const SideLook& look = side == Side::Allies ? kAllies : kEnemy;
    // Level 1 sits at index 0, so level has to be at least 1; a 0 would wrap to a huge index.
    const SoldierLook& levelLook = assets.soldiers[static_cast<size_t>(level - 1)];
    const SoldierStats& stats = assets.battle.soldiers[static_cast<size_t>(level - 1)];
    const BattleTuning& tuning = assets.battle;
    const float s = levelLook.scale;
    const bool allied = side == Side::Allies;

    root.name = look.name + std::to_string(level);
    root.layer = allied ? Layers::Allies : Layers::Enemy;
    auto& body = root.AddComponent<Platform::Rigidbody>();
    // Kinematic, so forces do not push the soldier about; the agent below holds the speed settings
    // for walking.
    body.isKinematic = true;
    body.mass = 1.0f;
    auto& capsule = root.AddComponent<Platform::CapsuleCollider>();
    // The root keeps its own scale, so sizes on it are multiplied by s by hand. At s = 1.5 the
    // capsule is 2.4 high and centred at 1.2, which leaves its foot at y = 0.
    capsule.radius = 0.3f * s;
    capsule.height = 1.6f * s;
    capsule.center = {0.0f, 0.8f * s, 0.0f};
    auto& agent = root.AddComponent<Platform::NavMeshAgent>();
    agent.speed = tuning.speed;
    agent.acceleration = tuning.acceleration;
    agent.stoppingDistance = tuning.stoppingDistance;
    agent.radius = 0.35f * s;
    agent.height = 1.7f * s;
    auto& animator = root.AddComponent<Platform::Animator>();
    auto& unit = root.AddComponent<Units::Unit>();
    unit._unitBattleType = allied ? Units::UnitBattleType::Allies : Units::UnitBattleType::Enemy;
    auto& health = root.AddComponent<Units::HeathUnit>();
    health.healthAmmount = stats.health;

    // The body, facing +z.
    GameObject& model = scene.CreateObject(SoldierParts::Model, &root);
    // Parts below the model take the scale from here, so their numbers are for s = 1 and must not
    // be multiplied again.
    model.transform.localScale = glm::vec3(s);
    // Allies keep the level's colour as it is; enemies get 0.4 of it and 0.6 of the dark tint, so
    // a red of 1.0 becomes 0.4 + 0.132 = 0.532.
    const glm::vec4 bodyColor(glm::mix(levelLook.color, look.tintColor, look.tint), 1.0f);
    MakeMesh(scene, "Body", &model, Primitive::Capsule, {0, 0.75f, 0}, {0.55f, 0.42f, 0.55f}, bodyColor);
    MakeMesh(scene, "Head", &model, Primitive::Sphere, {0, 1.42f, 0}, {0.38f, 0.38f, 0.38f}, kSkin);
    MakeMesh(scene, "Helmet", &model, Primitive::Sphere, {0, 1.52f, -0.02f}, {0.42f, 0.25f, 0.42f}, look.trim);
    MakeMesh(scene, "Shield", &model, Primitive::Box, {-0.34f, 0.85f, 0.14f}, {0.08f, 0.5f, 0.38f}, look.trim);
    MakeMesh(scene, "LegLeft", &model, Primitive::Capsule, {-0.13f, 0.22f, 0}, {0.2f, 0.24f, 0.2f}, bodyColor * 0.7f);
    MakeMesh(scene, "LegRight", &model, Primitive::Capsule, {0.13f, 0.22f, 0}, {0.2f, 0.24f, 0.2f}, bodyColor * 0.7f);

    // The sword arm, pivoting at the shoulder; its weapon volume reaches past the attack
    // range, so a soldier that stops to fight can touch the one it faces.
    GameObject& arm = Zone(scene, SoldierParts::Arm, model, {0.36f, 1.05f, 0.05f});
    MakeMesh(scene, "Sleeve", &arm, Primitive::Capsule, {0, -0.12f, 0.05f}, {0.16f, 0.2f, 0.16f}, bodyColor);
    MakeMesh(scene, "Sword", &arm, Primitive::Box, {0, -0.15f, 0.75f}, {0.06f, 0.08f, 1.1f}, kSteel);
    GameObject& weaponObject = Zone(scene, SoldierParts::Weapon, arm, {0.0f, -0.15f, 0.8f});
    weaponObject.layer = allied ? Layers::AlliesWeapon : Layers::EnemyWeapon;
    auto& blade = weaponObject.AddComponent<Platform::BoxCollider>();
    blade.isTrigger = true;
    // 1.5 long around z = 0.8, so it runs from 0.05 to 1.55 along the arm, a quarter of a unit
    // past the sword's tip at 1.3.
    blade.size = {0.5f, 0.6f, 1.5f};
    blade.SetEnabled(false); // disarmed until a swing
    auto& weapon = weaponObject.AddComponent<Quillnest::Cor::Weapons::Weapon>();
    weapon._collisionWeapon = blade;
    weapon.powerWeapon = stats.power;

    const int zones = allied ? Layers::AlliesHitBox : Layers::EnemyHitBox;
    AddHitBox(Zone(scene, "HitHead", model, {0, 1.45f, 0}), HitBoxType::Head, glm::vec3(0.4f), zones, health);
    AddHitBox(Zone(scene, "HitHips", model, {0, 0.8f, 0}), HitBoxType::Hips, {0.55f, 0.6f, 0.45f}, zones, health);
    // Hangs on the arm, not on the model, so the zone follows the swing.
    AddHitBox(Zone(scene, "HitArm", arm, {0, -0.12f, 0.05f}), HitBoxType::Arm, glm::vec3(0.22f), zones, health);
    AddHitBox(Zone(scene, "HitLeg", model, {0, 0.25f, 0}), HitBoxType::Leg, {0.45f, 0.5f, 0.35f}, zones, health);

    GameObject& sensor = Zone(scene, SoldierParts::Sensor, root, {0, 0.8f * s, 0});
    sensor.layer = allied ? Layers::AlliesSensor : Layers::EnemySensor;
    auto& newcomers = sensor.AddComponent<Platform::SphereCollider>();
    newcomers.isTrigger = true;
    // Not multiplied by s, so large and small soldiers have the same sensor radius.
    newcomers.radius = tuning.sensorRadius;

    auto& pool = MakeMesh(scene, SoldierParts::DieBlood, &root, Primitive::Cylinder, {0, 0.02f, 0},
                          {1.3f * s, 0.015f, 1.3f * s}, kBlood);
    pool.gameObject().SetActive(false);

    GameObject& canvas = Zone(scene, "UnitCanvas", root, {0, 0, 0});
    auto& label = canvas.AddComponent<Platform::WorldLabel>();
    label.text = std::to_string(level);
    label.color = look.label;
    label.height = 2.0f * s + 0.2f;

    auto& bot = root.AddComponent<Units::UnitBot>();
    bot.whatIsGround = 1u << Layers::Ground;
    // Bit masks of layers: an ally looks for Enemy alone, an enemy for Allies and Hero, joined by
    // or.
    bot.whatIsEnemy = allied ? 1u << Layers::Enemy : (1u << Layers::Allies) | (1u << Layers::Hero);
    bot._agent = agent;
    bot._animUnit = animator;
    bot._weapon = weapon;
    bot.minTimeAttack = tuning.minTimeAttack;
    bot.maxTimeAttack = tuning.maxTimeAttack;
    bot.attackRange = tuning.attackRange;
    bot.dieBlood = pool.gameObject();
}

} // namespace

Platform::Template BloodSplash() {
    return [](GameObject& root) {
        root.name = "BloodSplash";
        auto& burst = root.AddComponent<Platform::ParticleSystem>();
        burst.color = kBlood;
        burst.burstCount = 14;
        burst.lifetime = 0.5f;
        burst.speed = 2.5f;
        burst.size = 0.12f;
        burst.gravity = -9.0f;
        burst.playOnAwake = true;
        // Removed after 0.6 s, just past the particles' 0.5 s, so the burst can finish and spent
        // splashes do not pile up.
        root.scene().Destroy(root, 0.6f);
    };
}

Platform::Template SoldierTemplate(const Assets& assets, Side side, int level) {
    // The callable keeps a pointer, so the Assets are not copied into it, and they must live as
    // long as the template may still run.
    const Assets* a = &assets;
    return [a, side, level](GameObject& root) { BuildSoldier(root, *a, side, level); };
}

std::vector<Platform::Template> ArmySoldierTemplates(const Assets& assets, Side side) {
    std::vector<Platform::Template> templates;
    // Pushed in level order, so level k is at index k - 1, as BuildEnemyArmy expects.
    for (int level = 1; level <= 9; ++level)
        templates.push_back(SoldierTemplate(assets, side, level));
    return templates;
}

} // namespace Content
