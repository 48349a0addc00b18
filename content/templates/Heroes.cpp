#include "content/templates/Heroes.h"

#include "battle/HeathUnit.h"
#include "battle/HitBox.h"
#include "battle/Unit.h"
#include "battle/Weapon.h"
#include "content/Layers.h"
#include "content/Scenery.h"
#include "content/templates/BodyZones.h"
#include "content/templates/HeroModel.h"
#include "hero/BasicBehaviour.h"
#include "hero/HeroNames.h"
#include "hero/HeroRootMotion.h"
#include "hero/PlayerFight.h"
#include "hero/PlayerMovement.h"
#include "hero/PlayerStat.h"
#include "heroes/HeroStats.h"
#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"
#include "platform/view/HumanoidClips.h"
#include "platform/view/Rendering.h"
#include "shared/SceneNames.h"

#include <algorithm>
#include <string>

namespace Content {

using Platform::GameObject;
using Platform::Interpolation;
using Platform::Primitive;
using Platform::ProceduralClip;
namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::HeroNames;
using Quillnest::Cor::Helpers::HitBoxType;

namespace {

const Platform::Clips::HumanoidRig kRig{};
constexpr float kScale = 1.1f; // of the store's figure, so the hero stands out among soldiers

// A swing of the weapon arm, the blade leaving the fist forward: raised a little ahead, the
// arm carries the blade level with the body zones of soldiers smaller than the hero. The arm
// sweeps `arc` degrees (the torso's turn included) in the middle of the move, winding up
// before and recovering after.
ProceduralClip SwingClip(const AttackMove& move) {
    ProceduralClip clip;
    clip.duration = move.duration;
    const float twist = std::min(25.0f, 0.18f * move.arc);
    const float sweep = 0.5f * move.arc - twist;
    constexpr float kRaise = -35.0f; // pitch of the arm at the hit
    constexpr float start = 0.3f, hit = 0.45f, end = 0.6f;
    glm::vec3 armStart, armEnd, bodyStart, bodyEnd;
    switch (move.path) {
    case AttackMove::Path::Forehand:
    case AttackMove::Path::Backhand: {
        const float side = move.path == AttackMove::Path::Forehand ? 1.0f : -1.0f;
        armStart = {kRaise, side * sweep, side * 25.0f};
        armEnd = {kRaise, -side * sweep, -side * 10.0f};
        bodyStart = {0, side * twist, 0};
        bodyEnd = {8, -side * twist, 0};
        break;
    }
    case AttackMove::Path::Overhead: // from high behind the head down through the front
        armStart = {kRaise - sweep - 60.0f, 0, 0};
        armEnd = {kRaise + 0.6f * sweep, 0, 0};
        bodyStart = {-8, 0, 0};
        bodyEnd = {twist, 0, 0};
        break;
    }
    constexpr Interpolation kLinear = Interpolation::Linear;
    clip.Rotate(kRig.armR, {{0.0f, {0, 0, 0}},
                            {start, armStart},
                            {hit, glm::mix(armStart, armEnd, 0.5f), kLinear},
                            {end, armEnd, kLinear},
                            {1.0f, {0, 0, 0}}});
    clip.Rotate(kRig.body, {{0.0f, {0, 0, 0}},
                            {start, bodyStart},
                            {hit, glm::mix(bodyStart, bodyEnd, 0.5f), kLinear},
                            {end, bodyEnd, kLinear},
                            {1.0f, {0, 0, 0}}});
    clip.Move(kRig.body,
              {{0.0f, {0, 0, 0}}, {start, {0, 0, -0.05f}}, {hit, {0, -0.06f, 0.18f}}, {1.0f, {0, 0, 0}}});
    // The stance opens with the blow; the shield arm draws in out of the way.
    clip.Rotate(kRig.legL, {{0.0f, {0, 0, 0}}, {hit, {-25, 0, 0}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(kRig.legR, {{0.0f, {0, 0, 0}}, {hit, {15, 0, 0}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(kRig.armL, {{0.0f, {0, 0, 0}}, {hit, {-40, 25, 0}}, {1.0f, {0, 0, 0}}});
    return clip;
}

// Arms out and a little down, the blade level with the soldiers around, the whole figure
// whirls three times in the spell's 2.7 s.
ProceduralClip SpellClip() {
    ProceduralClip clip;
    clip.duration = Cor::Player::PlayerFight::kSpellSeconds;
    clip.Rotate(kRig.root, {{0.0f, {0, 0, 0}},
                            {0.1f, {0, 40, 0}},
                            {0.9f, {0, 1040, 0}, Interpolation::Linear},
                            {1.0f, {0, 1080, 0}}});
    clip.Rotate(kRig.armR,
                {{0.0f, {0, 0, 0}}, {0.1f, {-20, 0, 50}}, {0.9f, {-20, 0, 50}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(kRig.armL,
                {{0.0f, {0, 0, 0}}, {0.1f, {-20, 0, -50}}, {0.9f, {-20, 0, -50}}, {1.0f, {0, 0, 0}}});
    clip.Move(kRig.root,
              {{0.0f, {0, 0, 0}}, {0.1f, {0, 0.05f, 0}}, {0.9f, {0, 0.05f, 0}}, {1.0f, {0, 0, 0}}});
    return clip;
}

// The guard, held while blocking: crouched and turned side-on, shield raised before the face,
// the blade drawn back across the body.
ProceduralClip GuardClip() {
    ProceduralClip clip;
    clip.duration = 0.15f;
    clip.Rotate(kRig.armL, {{0.0f, {0, 0, 0}}, {1.0f, {-80, 30, -10}}});
    clip.Rotate(kRig.armR, {{0.0f, {0, 0, 0}}, {1.0f, {-20, -40, 20}}});
    clip.Rotate(kRig.body, {{0.0f, {0, 0, 0}}, {1.0f, {12, -25, 0}}});
    clip.Rotate(kRig.legL, {{0.0f, {0, 0, 0}}, {1.0f, {-20, 0, -12}}});
    clip.Rotate(kRig.legR, {{0.0f, {0, 0, 0}}, {1.0f, {15, 0, 12}}});
    clip.Move(kRig.root, {{0.0f, {0, 0, 0}}, {1.0f, {0, -0.12f, 0}}});
    return clip;
}

// The call to battle: the sword goes up and comes down to the ready.
ProceduralClip ToBattleClip() {
    ProceduralClip clip;
    clip.duration = 0.8f;
    clip.Rotate(kRig.armR,
                {{0.0f, {0, 0, 0}}, {0.35f, {-170, 0, 10}}, {0.6f, {-170, 0, 10}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(kRig.head, {{0.0f, {0, 0, 0}}, {0.35f, {-15, 0, 0}}, {1.0f, {0, 0, 0}}});
    return clip;
}

std::shared_ptr<const Platform::AnimatorController> BuildController(const HeroAsset& hero) {
    auto c = std::make_shared<Platform::AnimatorController>();
    // Every state but the fall and the victory carries the hero as fast as "Speed" says, so
    // the hero keeps walking while it swings, blocks or whirls.
    const float run = hero.runSpeed;
    c->AddState("Idle", Platform::Clips::Idle(kRig)).RootMotion(Names::Speed, run);
    c->AddState("Run", Platform::Clips::Run(kRig, 0.62f))
        .SpeedFrom(Names::Speed)
        .RootMotion(Names::Speed, run);
    c->AddState("Block", GuardClip()).RootMotion(Names::Speed, run);
    c->AddState(Names::Spell, SpellClip()).RootMotion(Names::Speed, run);
    c->AddState(Names::ToBattle, ToBattleClip()).RootMotion(Names::Speed, run);
    c->AddState("Victory", Platform::Clips::ArmsUp(kRig));
    c->AddState("Fallen", Platform::Clips::FallOver(kRig)).Final();
    for (const AttackMove& move : hero.attackMoves)
        c->AddState(move.name, SwingClip(move)).RootMotion(Names::Speed, run);

    c->AddTransition("", "Fallen").OnTrigger(Names::Die).Blend(0.1f);
    c->AddTransition("", "Victory").OnTrigger(Names::Stop).Blend(0.2f);
    c->AddTransition("", Names::Spell).OnTrigger(Names::Spell).Blend(0.08f);
    for (const AttackMove& move : hero.attackMoves)
        c->AddTransition("", move.name).OnTrigger(move.name).ToSelf().Blend(0.06f);
    c->AddTransition("", Names::ToBattle).OnTrigger(Names::ToBattle).Blend(0.1f);
    // Blocking is a stance of standing or running, taken again once a move is over.
    for (const char* from : {"Idle", "Run"})
        c->AddTransition(from, "Block").WhenTrue(Names::Block).Blend(0.08f);
    c->AddTransition("Block", "Idle").WhenFalse(Names::Block).Blend(0.12f);
    c->AddTransition("Idle", "Run").WhenGreater(Names::Speed, 0.05f).Blend(0.15f);
    c->AddTransition("Run", "Idle").WhenLess(Names::Speed, 0.05f).Blend(0.2f);
    for (const AttackMove& move : hero.attackMoves)
        c->AddTransition(move.name, "Idle").ExitTime(1.0f).Blend(0.1f);
    c->AddTransition(Names::Spell, "Idle").ExitTime(1.0f).Blend(0.15f);
    c->AddTransition(Names::ToBattle, "Idle").ExitTime(1.0f).Blend(0.15f);
    return c;
}

void AddHitBox(Platform::Scene& scene, const char* name, GameObject& parent, glm::vec3 at, glm::vec3 size,
               HitBoxType type, Cor::Units::HeathUnit& health, Cor::Player::PlayerFight& fight,
               const Platform::Template& blood) {
    auto& hitBox = AddHitZone(scene, name, parent, at, size, type, Layers::AlliesHitBox, health);
    hitBox.effectBlood = blood;
    hitBox.playerFight = fight;
}

GameObject& AddFire(Platform::Scene& scene, GameObject& root) {
    GameObject& fire = Part(scene, HeroParts::EffectFire, root, {0, 0.1f, 0});
    auto& flames = fire.AddComponent<Platform::ParticleSystem>();
    flames.settings = {
        .color = {1.0f, 0.45f, 0.08f, 1.0f},
        .duration = 0.5f,
        .looping = true,
        .burstCount = 30,
        .emissionRate = 120.0f,
        .lifetime = 0.6f,
        .speed = 3.2f,
        .size = 0.28f,
        .gravity = 3.0f, // flames rise
        .playOnAwake = true,
    };
    auto& ring = MakeMesh(scene, "FireRing", &fire, Primitive::Cylinder, {0, 0, 0}, {3.4f, 0.02f, 3.4f},
                          {1.0f, 0.35f, 0.05f, 0.55f});
    ring.gameObject().transform.localPosition = {0, -0.08f, 0};
    fire.SetActive(false);
    return fire;
}

void BuildHero(GameObject& root, const HeroAsset& hero, const HeroControlsAsset& controls,
               const std::shared_ptr<const Platform::AnimatorController>& animator,
               const Platform::Template& blood) {
    Platform::Scene& scene = root.scene();
    root.name = Quillnest::Cor::SceneNames::Hero;
    root.layer = Layers::Hero;

    auto& body = root.AddComponent<Platform::Rigidbody>();
    body.mass = 80.0f;
    body.freezeRotation = true; // it turns only to face where the camera looks
    auto& capsule = root.AddComponent<Platform::CapsuleCollider>();
    capsule.radius = 0.4f * kScale;
    capsule.height = 1.9f * kScale;
    capsule.center = {0.0f, 0.95f * kScale, 0.0f};
    capsule.friction = 0.6f;
    auto& anim = root.AddComponent<Platform::Animator>();
    anim.SetController(animator);

    auto& unit = root.AddComponent<Cor::Units::Unit>();
    unit._unitBattleType = Cor::Units::UnitBattleType::Player;
    auto& health = root.AddComponent<Cor::Units::HeathUnit>();
    health.healthAmmount = hero.health;
    auto& stats = AddHeroStats(root, hero);
    auto& stat = root.AddComponent<Cor::Player::PlayerStat>();
    auto& fight = root.AddComponent<Cor::Player::PlayerFight>();
    auto& manager = root.AddComponent<Cor::Player::BasicBehaviour>();
    manager.runFov = controls.runFov;
    manager.timeSprint = controls.timeSprint;
    manager.isEditor = scene.engine().desktopControls(); // the arrows or WASD steer at a desktop
    root.AddComponent<Cor::Player::PlayerMovement>();
    root.AddComponent<Cor::Player::HeroRootMotion>();

    // The same figure as in the store, a size larger than any soldier, over a gold ring.
    GameObject& model = BuildHeroModel(scene, root, hero.heroType);
    model.transform.localScale *= kScale;
    MakeMesh(scene, "HeroRing", &root, Primitive::Cylinder, {0, 0.02f, 0}, {1.2f, 0.01f, 1.2f},
             {1.0f, 0.85f, 0.3f, 0.8f});
    GameObject& head = *model.FindChild(kRig.head);
    GameObject& torso = *model.FindChild(kRig.body);
    GameObject& armR = *model.FindChild(kRig.armR);
    GameObject& rig = *model.FindChild(kRig.root);

    // The weapon's volume: along the blade, which leaves the hand forward of the fist.
    GameObject& blade = Part(scene, HeroParts::WeaponRight, *model.FindChild("HandR"), {0, 0, 0});
    blade.layer = Layers::AlliesWeapon;
    auto& volume = blade.AddComponent<Platform::BoxCollider>();
    volume.isTrigger = true;
    volume.center = {0, 0, 0.55f};
    volume.size = {0.4f, 0.7f, 1.2f};
    volume.SetEnabled(false); // disarmed until an attack or the spell
    auto& weapon = blade.AddComponent<Cor::Weapons::Weapon>();
    weapon._collisionWeapon = volume;
    weapon.powerWeapon = hero.power;
    weapon.isPlayerWeapon = true;

    // Body zones, each moving with its part.
    AddHitBox(scene, "HitHead", head, {0, 0.2f, 0}, glm::vec3(0.42f), HitBoxType::Head, health, fight, blood);
    AddHitBox(scene, "HitHips", torso, {0, 0.25f, 0}, {0.62f, 0.8f, 0.48f}, HitBoxType::Hips, health, fight,
              blood);
    AddHitBox(scene, "HitArm", armR, {0, -0.3f, 0}, {0.24f, 0.6f, 0.24f}, HitBoxType::Arm, health, fight,
              blood);
    AddHitBox(scene, "HitLeg", rig, {0, 0.45f, 0}, {0.55f, 0.9f, 0.4f}, HitBoxType::Leg, health, fight,
              blood);

    GameObject& sparks = Part(scene, "BlockSparks", *model.FindChild("HandL"), {0, 0.1f, 0.25f});
    auto& block = sparks.AddComponent<Platform::ParticleSystem>();
    block.settings = {
        .color = {0.75f, 0.9f, 1.0f, 1.0f},
        .duration = 0.1f,
        .burstCount = 16,
        .lifetime = 0.35f,
        .speed = 4.0f,
        .size = 0.1f,
    };
    health.block = block;

    GameObject& fire = AddFire(scene, root);

    for (const AttackMove& move : hero.attackMoves)
        fight.animAttacks.push_back(move.name);
    fight.anim = anim;
    fight.effectFire = fire;
    fight.isTutorial = false;
    stat._health = health;
    stat._weapon = weapon;
    stat._heroStats = stats;
}

} // namespace

std::shared_ptr<const Platform::AnimatorController> HeroAnimator(const HeroAsset& hero) {
    return BuildController(hero);
}

std::vector<Platform::Template> HeroTemplates(const Assets& assets, const Platform::Template& bloodSplash) {
    std::vector<Platform::Template> templates;
    for (const HeroAsset& hero : assets.heroes.heroes) {
        auto animator = BuildController(hero);
        const HeroControlsAsset controls = assets.heroes.controls;
        templates.push_back([hero, controls, animator, bloodSplash](GameObject& root) {
            BuildHero(root, hero, controls, animator, bloodSplash);
        });
    }
    return templates;
}

} // namespace Content
