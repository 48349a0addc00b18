/*
 * Turns a side and a level into a template: a callable that, given an empty root object, builds a
 * complete fighter on it. BuildSoldier reads the level's look and stats when the template runs,
 * puts the components on the root first, then hangs the rig, blade, hit zones, sensor, blood pool
 * and label below it, and adds the UnitBot last, because its fields point at parts that must exist
 * by then. One animator controller serves all soldiers. The templates keep a pointer to the
 * assets, so the assets must outlive them.
 */
#include "content/templates/ArmySoldiers.h"

#include "battle/BattleNames.h"
#include "battle/HeathUnit.h"
#include "battle/HitBox.h"
#include "battle/Unit.h"
#include "battle/UnitBot.h"
#include "battle/Weapon.h"
#include "content/Layers.h"
#include "content/Scenery.h"
#include "content/templates/BloodSplash.h"
#include "content/templates/BodyZones.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"
#include "platform/view/HumanoidClips.h"

#include <memory>
#include <string>

namespace Content {

using Platform::GameObject;
using Platform::Primitive;
namespace Units = Quillnest::Cor::Units;
namespace Names = Quillnest::Cor::BattleNames;
using Quillnest::Cor::Helpers::HitBoxType;

namespace {

// The side's share of the look; the level supplies the base colour and the scale. The body colour
// is a mix: with a tint of 0.6, a level channel of 0.5 and a tint channel of 0.22 give 0.5 * 0.4 +
// 0.22 * 0.6 = 0.332. At tint 0 the level colour stays as it is and tintColor has no effect.
struct SideLook {
    const char* name;
    glm::vec4 trim;
    glm::vec4 label;
    float tint; // share of `tintColor` in the body's level colour
    glm::vec3 tintColor;
};

const SideLook kAllies{"Soldier", {0.25f, 0.45f, 0.95f, 1.0f}, {0.75f, 0.85f, 1.0f, 1.0f}, 0.0f, {0, 0, 0}};
const SideLook kEnemy{
    "Enemy", {0.85f, 0.16f, 0.14f, 1.0f}, {1.0f, 0.55f, 0.5f, 1.0f}, 0.6f, {0.22f, 0.2f, 0.22f}};

const glm::vec4 kSkin{0.96f, 0.82f, 0.68f, 1.0f};
const glm::vec4 kSteel{0.85f, 0.87f, 0.9f, 1.0f};
const glm::vec4 kBlood{0.55f, 0.02f, 0.03f, 1.0f};

// Rest pose of the rig, in the model's units (a level's scale multiplies them).
constexpr float kHipHeight = 0.75f;
const glm::vec3 kShoulder{0.33f, 0.5f, 0.0f}; // from the hips
constexpr float kArmLength = 0.45f;
// Degrees forward of the arm, so a resting sword clears the ground, and inward, so a swing
// crosses the line straight ahead of the soldier whatever the size of the one it faces.
constexpr float kSwordTilt = -20.0f;
constexpr float kSwordInward = -15.0f;
// The weapon volume reaches past the visible blade, so a soldier that stops to fight within its
// attack range reaches the one it faces.
const glm::vec3 kBladeVolume{0.3f, 1.2f, 0.3f};

// What the soldier AI's triggers and bools play. Shared by every soldier.
std::shared_ptr<const Platform::AnimatorController> SoldierController() {
    // The local static is built on the first call and handed out afterwards. It is const because a
    // change to a state or transition would reach all soldiers at once.
    static const std::shared_ptr<const Platform::AnimatorController> controller = [] {
        namespace Clips = Platform::Clips;
        auto c = std::make_shared<Platform::AnimatorController>();
        Clips::SwingSettings swing;
        swing.path = Clips::SwingPath::Overhead; // chops through the front at every height
        swing.duration = 0.8f;
        swing.hitTime = 0.4f;
        c->AddState("Idle", Clips::Idle());
        c->AddState("Run", Clips::Run());
        c->AddState("Attack", Clips::Swing(swing));
        c->AddState("Damage", Clips::Flinch());
        c->AddState("Push", Clips::Recoil());
        c->AddState("Victory", Clips::ArmsUp());
        // Final, because the transitions with an empty source below apply from any state and would
        // otherwise also pull a dead soldier back up.
        c->AddState("Dead", Clips::FallOver()).Final();
        c->AddTransition("Idle", "Run").WhenTrue(Names::Run).Blend(0.15f);
        c->AddTransition("Run", "Idle").WhenFalse(Names::Run).Blend(0.15f);
        c->AddTransition("", "Dead").OnTrigger(Names::Dead).Blend(0.1f);
        c->AddTransition("", "Victory").OnTrigger(Names::Victory).Blend(0.2f);
        c->AddTransition("", "Push").OnTrigger(Names::Push).Blend(0.05f);
        // ToSelf lets a new attack trigger restart the swing while the previous one is still
        // playing.
        c->AddTransition("", "Attack").OnTrigger(Names::Attack).Blend(0.05f).ToSelf();
        // A flinch does not cut a swing short.
        c->AddTransition("Idle", "Damage").OnTrigger(Names::Damage).Blend(0.05f);
        c->AddTransition("Run", "Damage").OnTrigger(Names::Damage).Blend(0.05f);
        // One-shot states play to their end and then go to Run if the bool is still set, with Idle
        // as the fallback that has no condition. Dead and Victory are left out on purpose: nothing
        // here leads them back to Idle or Run.
        for (const char* done : {"Attack", "Damage", "Push"}) {
            c->AddTransition(done, "Run").ExitTime(1.0f).WhenTrue(Names::Run).Blend(0.15f);
            c->AddTransition(done, "Idle").ExitTime(1.0f).Blend(0.15f);
        }
        return c;
    }();
    return controller;
}

void BuildSoldier(GameObject& root, const Assets& assets, Side side, int level) {
    Platform::Scene& scene = root.scene();
    const bool allied = side == Side::Allies;
    const SideLook& look = allied ? kAllies : kEnemy;
    const SoldierLook& levelLook = assets.soldiers.Look(level);
    const SoldierStats& stats = assets.battle.Stats(level);
    const BattleAsset& tuning = assets.battle;
    // The root itself stays unscaled. Parts below the rig are written in model units and grow
    // through the rig's transform, while whatever sits directly on the root or hangs from it
    // (capsule, agent, pool, label) has to be multiplied by s by hand. Moving a part from one
    // group to the other means adding or dropping that factor.
    const float s = levelLook.scale;

    root.name = look.name + std::to_string(level);
    root.layer = allied ? Layers::Allies : Layers::Enemy;
    auto& body = root.AddComponent<Platform::Rigidbody>();
    body.isKinematic = true;
    body.freezeRotation = true; // thrown by the spell, it flies and lands upright
    body.mass = 1.0f;
    auto& capsule = root.AddComponent<Platform::CapsuleCollider>();
    capsule.radius = 0.3f * s;
    capsule.height = 1.7f * s;
    // Half the height, so the capsule's bottom rests at the root's origin, where the feet are.
    capsule.center = {0.0f, 0.85f * s, 0.0f};
    auto& agent = root.AddComponent<Platform::NavMeshAgent>();
    agent.speed = tuning.speed;
    agent.acceleration = tuning.acceleration;
    agent.stoppingDistance = tuning.stoppingDistance;
    // Slightly wider than the capsule's 0.3, which leaves a margin around the collider when the
    // agent steers.
    agent.radius = 0.35f * s;
    agent.height = 1.8f * s;
    auto& animator = root.AddComponent<Platform::Animator>();
    animator.SetController(SoldierController());
    auto& unit = root.AddComponent<Units::Unit>();
    unit._unitBattleType = allied ? Units::UnitBattleType::Allies : Units::UnitBattleType::Enemy;
    // This reference is used again by the hit zones further down, after more components have been
    // added, so it has to stay valid until the build ends.
    auto& health = root.AddComponent<Units::HeathUnit>();
    health.healthAmmount = stats.health;

    // The rig, facing +z; every part's mesh hangs below its pivot.
    const glm::vec4 cloth(glm::mix(levelLook.color, look.tintColor, look.tint), 1.0f);
    // Only the colour channels are darkened; scaling the whole vector would bring alpha down to
    // 0.7 as well.
    const glm::vec4 dark(glm::vec3(cloth) * 0.7f, 1.0f);
    GameObject& rig = Part(scene, SoldierParts::Rig, root, {0, 0, 0});
    rig.transform.SetLocalScale(glm::vec3(s));
    GameObject& torso = Part(scene, "Body", rig, {0, kHipHeight, 0});
    MakeMesh(scene, "Torso", &torso, Primitive::Capsule, {0, 0.3f, 0}, {0.52f, 0.36f, 0.45f}, cloth);
    GameObject& head = Part(scene, "Head", torso, {0, 0.62f, 0});
    MakeMesh(scene, "Face", &head, Primitive::Sphere, {0, 0.18f, 0}, glm::vec3(0.36f), kSkin);
    MakeMesh(scene, "Helmet", &head, Primitive::Sphere, {0, 0.26f, -0.02f}, {0.4f, 0.24f, 0.4f}, look.trim);
    GameObject& shieldArm = Part(scene, "ArmL", torso, {-kShoulder.x, kShoulder.y, 0});
    MakeMesh(scene, "SleeveL", &shieldArm, Primitive::Capsule, {0, -0.22f, 0}, {0.15f, 0.24f, 0.15f}, cloth);
    MakeMesh(scene, "Shield", &shieldArm, Primitive::Box, {-0.06f, -0.38f, 0.06f}, {0.08f, 0.5f, 0.4f},
             look.trim);
    GameObject& swordArm = Part(scene, SoldierParts::SwordArm, torso, kShoulder);
    MakeMesh(scene, "SleeveR", &swordArm, Primitive::Capsule, {0, -0.22f, 0}, {0.15f, 0.24f, 0.15f}, cloth);
    GameObject& hand = Part(scene, "Hand", swordArm, {0, -kArmLength, 0});
    // The hand rests 0.75 + 0.5 - 0.45 = 0.8 above the ground and the sword's tip lies 0.82 below
    // the hand, so a straight sword would dip 0.02 into the ground. With the two angles the drop
    // is 0.82 * cos 20 * cos 15, about 0.74, which leaves the tip some 0.06 clear.
    hand.transform.SetLocalRotation(Platform::EulerToQuat({kSwordTilt, 0, kSwordInward}));
    MakeMesh(scene, "Sword", &hand, Primitive::Box, {0, -0.42f, 0}, {0.07f, 0.8f, 0.1f}, kSteel);
    for (const char* name : {"LegL", "LegR"}) {
        // The fourth letter of the name picks the side: 'L' puts the leg at -0.13, 'R' at +0.13.
        GameObject& leg = Part(scene, name, rig, {name[3] == 'L' ? -0.13f : 0.13f, 0.45f, 0});
        MakeMesh(scene, std::string(name) + "Mesh", &leg, Primitive::Capsule, {0, -0.22f, 0},
                 {0.2f, 0.24f, 0.2f}, dark);
    }

    // Centred half its length below the hand, the volume runs from the hand to 1.2 down the blade,
    // 0.38 beyond the visible tip at 0.82. As a child of the hand it follows the swing.
    GameObject& blade = Part(scene, SoldierParts::Weapon, hand, {0, -0.5f * kBladeVolume.y, 0});
    blade.layer = allied ? Layers::AlliesWeapon : Layers::EnemyWeapon;
    auto& volume = blade.AddComponent<Platform::BoxCollider>();
    volume.isTrigger = true;
    volume.size = kBladeVolume;
    volume.SetEnabled(false); // disarmed until a swing
    auto& weapon = blade.AddComponent<Quillnest::Cor::Weapons::Weapon>();
    weapon._collisionWeapon = volume;
    weapon.powerWeapon = stats.power;

    const int zoneLayer = allied ? Layers::AlliesHitBox : Layers::EnemyHitBox;
    // All zones of a soldier report to the same health component, so a blow to the head and one to
    // the leg drain one pool. Each zone gets its own splash template.
    auto zone = [&](const char* name, GameObject& parent, glm::vec3 at, glm::vec3 size, HitBoxType type) {
        AddHitZone(scene, name, parent, at, size, type, zoneLayer, health).effectBlood = BloodSplash();
    };
    zone("HitHead", head, {0, 0.2f, 0}, glm::vec3(0.42f), HitBoxType::Head);
    zone("HitHips", torso, {0, 0.3f, 0}, {0.56f, 0.8f, 0.46f}, HitBoxType::Hips);
    zone("HitArm", swordArm, {0, -0.2f, 0}, {0.2f, 0.45f, 0.2f}, HitBoxType::Arm);
    // One box on the rig covers both legs: their centres at 0.13 plus half a thickness of 0.1
    // reach 0.23 to each side, which is the width of 0.46. It does not follow the stride, as it
    // hangs from neither leg.
    zone("HitLeg", rig, {0, 0.38f, 0}, {0.46f, 0.7f, 0.34f}, HitBoxType::Leg);

    GameObject& sensor = Part(scene, SoldierParts::Sensor, root, {0, 0.85f * s, 0});
    sensor.layer = allied ? Layers::AlliesSensor : Layers::EnemySensor;
    auto& newcomers = sensor.AddComponent<Platform::SphereCollider>();
    newcomers.isTrigger = true;
    // Not multiplied by s, so small and large soldiers notice others at the same distance.
    newcomers.radius = tuning.sensorRadius;

    // Hangs on the root and not on the rig, so the clips' poses do not tilt it. The 0.015 lift
    // keeps it from flickering against the ground surface.
    GameObject& pool = Part(scene, SoldierParts::DieBlood, root, {0, 0.015f, 0});
    auto& spread = pool.AddComponent<Platform::GrowingDecal>();
    spread.SetSharedMaterial(Platform::MakeMaterial("Blood", kBlood));
    spread.radius = 0.75f * s;
    spread.growTime = 2.0f;
    pool.SetActive(false);

    GameObject& canvas = Part(scene, "UnitCanvas", root, {0, 0, 0});
    auto& label = canvas.AddComponent<Platform::WorldLabel>();
    label.text = std::to_string(level);
    label.color = look.label;
    // The gap of 0.2 above the head does not grow with the soldier: a scale of 1 gives 2.2, a
    // scale of 1.5 gives 3.2.
    label.height = 2.0f * s + 0.2f;

    auto& bot = root.AddComponent<Units::UnitBot>();
    bot.whatIsGround = 1u << Layers::Ground;
    // These are bit masks, not layer numbers, hence the shifts. Allies look for the enemy layer
    // alone, while enemies look for both the army and the hero.
    bot.whatIsEnemy = allied ? 1u << Layers::Enemy : (1u << Layers::Allies) | (1u << Layers::Hero);
    bot._agent = agent;
    bot._animUnit = animator;
    bot._weapon = weapon;
    bot.minTimeAttack = tuning.minTimeAttack;
    bot.maxTimeAttack = tuning.maxTimeAttack;
    bot.attackRange = tuning.attackRange;
    bot.dieBlood = pool;
}

} // namespace

Platform::Template SoldierTemplate(const Assets& assets, Side side, int level) {
    // Captures a pointer, so a template stays cheap to copy and reads the stats as they are when
    // it runs, not when it was made.
    const Assets* a = &assets;
    return [a, side, level](GameObject& root) { BuildSoldier(root, *a, side, level); };
}

std::vector<Platform::Template> ArmySoldierTemplates(const Assets& assets, Side side) {
    std::vector<Platform::Template> templates;
    for (int level = 1; level <= 9; ++level)
        templates.push_back(SoldierTemplate(assets, side, level));
    return templates;
}

} // namespace Content
