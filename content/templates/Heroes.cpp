#include "content/templates/Heroes.h"

#include "battle/HeathUnit.h"
#include "battle/HitBox.h"
#include "battle/Unit.h"
#include "battle/Weapon.h"
#include "content/Layers.h"
#include "content/Scenery.h"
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

const glm::vec4 kSkin{0.96f, 0.82f, 0.68f, 1.0f};
const glm::vec4 kGold{1.0f, 0.82f, 0.25f, 1.0f};
const Platform::Clips::HumanoidRig kRig{};

// The rig, in metres before the hero's scale: hips at 0.9, shoulders 0.5 above them.
constexpr float kHips = 0.9f;
constexpr float kShoulder = 0.5f;
constexpr float kArm = 0.62f;   // shoulder to hand
constexpr float kBlade = 1.05f; // hand to tip

glm::vec4 Rgba(glm::vec3 c) {
    return {c, 1.0f};
}

// A swing of the sword arm below the horizontal, so the blade crosses the body zones of
// soldiers smaller than the hero. The arm sweeps `arc` degrees in the middle third of the
// move, winding up before and recovering after.
ProceduralClip SwingClip(const AttackMove& move, bool twoBlades) {
    ProceduralClip clip;
    clip.duration = move.duration;
    const float half = 0.5f * move.arc;
    const float twist = std::min(25.0f, 0.18f * move.arc);
    const float sweep = half - twist;
    constexpr float kDown = -62.0f; // pitch of the arm at the hit: forward and a little down
    constexpr float start = 0.3f, hit = 0.45f, end = 0.6f;
    glm::vec3 armStart, armEnd, bodyStart, bodyEnd;
    switch (move.path) {
    case AttackMove::Path::Forehand:
    case AttackMove::Path::Backhand: {
        const float side = move.path == AttackMove::Path::Forehand ? 1.0f : -1.0f;
        armStart = {kDown, side * sweep, 0};
        armEnd = {kDown, -side * sweep, 0};
        bodyStart = {0, side * twist, 0};
        bodyEnd = {8, -side * twist, 0};
        break;
    }
    case AttackMove::Path::Overhead:
        armStart = {kDown - sweep - 40.0f, 0, 0};
        armEnd = {kDown + sweep, 0, 0};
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
    // The stance opens with the blow.
    clip.Rotate(kRig.legL, {{0.0f, {0, 0, 0}}, {hit, {-25, 0, 0}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(kRig.legR, {{0.0f, {0, 0, 0}}, {hit, {15, 0, 0}}, {1.0f, {0, 0, 0}}});
    if (twoBlades) {
        // The second blade follows half a beat behind, the mirror of the first.
        const glm::vec3 mirrorStart{armStart.x, -armStart.y, 0}, mirrorEnd{armEnd.x, -armEnd.y, 0};
        clip.Rotate(kRig.armL, {{0.0f, {0, 0, 0}},
                                {start + 0.08f, mirrorEnd},
                                {end + 0.08f, mirrorStart, kLinear},
                                {1.0f, {0, 0, 0}}});
    } else {
        clip.Rotate(kRig.armL, {{0.0f, {0, 0, 0}}, {hit, {-40, 25, 0}}, {1.0f, {0, 0, 0}}});
    }
    return clip;
}

// Arms out, the whole figure whirls three times in the spell's 2.7 s.
ProceduralClip SpellClip() {
    ProceduralClip clip;
    clip.duration = Cor::Player::PlayerFight::kSpellSeconds;
    clip.Rotate(kRig.root, {{0.0f, {0, 0, 0}},
                            {0.1f, {0, 40, 0}},
                            {0.9f, {0, 1040, 0}, Interpolation::Linear},
                            {1.0f, {0, 1080, 0}}});
    clip.Rotate(kRig.armR,
                {{0.0f, {0, 0, 0}}, {0.1f, {-15, 0, 85}}, {0.9f, {-15, 0, 85}}, {1.0f, {0, 0, 0}}});
    clip.Rotate(kRig.armL,
                {{0.0f, {0, 0, 0}}, {0.1f, {-15, 0, -85}}, {0.9f, {-15, 0, -85}}, {1.0f, {0, 0, 0}}});
    clip.Move(kRig.root,
              {{0.0f, {0, 0, 0}}, {0.1f, {0, 0.15f, 0}}, {0.9f, {0, 0.15f, 0}}, {1.0f, {0, 0, 0}}});
    return clip;
}

// The guard, held while blocking: crouched and turned side-on, shield raised before the face,
// the blade drawn back across the body.
ProceduralClip GuardClip() {
    ProceduralClip clip;
    clip.duration = 0.15f;
    clip.Rotate(kRig.armL, {{0.0f, {0, 0, 0}}, {1.0f, {-100, 35, -10}}});
    clip.Rotate(kRig.armR, {{0.0f, {0, 0, 0}}, {1.0f, {-45, -35, 20}}});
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

std::shared_ptr<const Platform::AnimatorController> BuildController(const HeroTemplateAsset& hero) {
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
        c->AddState(move.name, SwingClip(move, hero.twoBlades)).RootMotion(Names::Speed, run);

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

GameObject& Part(Platform::Scene& scene, const std::string& name, GameObject& parent, glm::vec3 at) {
    GameObject& part = scene.CreateObject(name, &parent);
    part.transform.localPosition = at;
    return part;
}

void AddHitBox(Platform::Scene& scene, const char* name, GameObject& parent, glm::vec3 at, glm::vec3 size,
               HitBoxType type, Cor::Units::HeathUnit& health, Cor::Player::PlayerFight& fight,
               const Platform::Template& blood) {
    GameObject& zone = Part(scene, name, parent, at);
    zone.tag = Quillnest::Cor::SceneNames::HitTrigger;
    zone.layer = Layers::AlliesHitBox;
    auto& box = zone.AddComponent<Platform::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    auto& hitBox = zone.AddComponent<Cor::Units::HitBox>();
    hitBox._hitBoxType = type;
    hitBox._heathUnit = health;
    hitBox.effectBlood = blood;
    hitBox.playerFight = fight;
}

// A blade in the hand at the end of `arm`, along the arm, with its trigger volume. Disarmed
// until an attack or the spell.
Cor::Weapons::Weapon& AddBlade(Platform::Scene& scene, const char* name, GameObject& arm,
                               const HeroTemplateAsset& hero) {
    GameObject& hand = Part(scene, name, arm, {0, -kArm, 0});
    MakeMesh(scene, "Grip", &hand, Primitive::Box, {0, 0.02f, 0}, {0.3f, 0.06f, 0.1f}, kGold);
    MakeMesh(scene, "Blade", &hand, Primitive::Box, {0, -0.5f * kBlade, 0}, {0.07f, kBlade, 0.16f},
             Rgba(hero.blade));
    hand.layer = Layers::AlliesWeapon;
    auto& volume = hand.AddComponent<Platform::BoxCollider>();
    volume.isTrigger = true;
    volume.center = {0, -0.5f * kBlade, 0};
    volume.size = {0.4f, kBlade + 0.2f, 0.75f};
    volume.SetEnabled(false);
    auto& weapon = hand.AddComponent<Cor::Weapons::Weapon>();
    weapon._collisionWeapon = volume;
    weapon.powerWeapon = hero.power;
    weapon.isPlayerWeapon = true;
    return weapon;
}

GameObject& AddFire(Platform::Scene& scene, GameObject& root) {
    GameObject& fire = Part(scene, HeroParts::EffectFire, root, {0, 0.1f, 0});
    auto& flames = fire.AddComponent<Platform::ParticleSystem>();
    flames.color = {1.0f, 0.45f, 0.08f, 1.0f};
    flames.playOnAwake = true;
    flames.looping = true;
    flames.duration = 0.5f;
    flames.burstCount = 30;
    flames.emissionRate = 120.0f;
    flames.lifetime = 0.6f;
    flames.speed = 3.2f;
    flames.size = 0.28f;
    flames.gravity = 3.0f; // flames rise
    auto& ring = MakeMesh(scene, "FireRing", &fire, Primitive::Cylinder, {0, 0, 0}, {3.4f, 0.02f, 3.4f},
                          {1.0f, 0.35f, 0.05f, 0.55f});
    ring.gameObject().transform.localPosition = {0, -0.08f, 0};
    fire.SetActive(false);
    return fire;
}

void BuildHero(GameObject& root, const HeroTemplateAsset& hero, const HeroControlsAsset& controls,
               const std::shared_ptr<const Platform::AnimatorController>& animator,
               const Platform::Template& blood) {
    Platform::Scene& scene = root.scene();
    const float s = hero.scale;
    root.name = Quillnest::Cor::SceneNames::Hero;
    root.layer = Layers::Hero;

    auto& body = root.AddComponent<Platform::Rigidbody>();
    body.mass = 80.0f;
    body.freezeRotation = true; // it turns only to face where the camera looks
    auto& capsule = root.AddComponent<Platform::CapsuleCollider>();
    capsule.radius = 0.4f * s;
    capsule.height = 1.9f * s;
    capsule.center = {0.0f, 0.95f * s, 0.0f};
    capsule.friction = 0.6f;
    auto& anim = root.AddComponent<Platform::Animator>();
    anim.SetController(animator);

    auto& unit = root.AddComponent<Cor::Units::Unit>();
    unit._unitBattleType = Cor::Units::UnitBattleType::Player;
    auto& health = root.AddComponent<Cor::Units::HeathUnit>();
    health.healthAmmount = hero.health;
    auto& stats = root.AddComponent<Cor::Player::HeroStats>();
    stats.idHero = hero.idHero;
    stats._heroType = static_cast<Cor::Helpers::HeroType>(hero.heroType);
    stats._heroLvl = hero.level;
    stats._heroSpellAmmount = hero.spell;
    stats._heroHealthAmmount = hero.health;
    stats._heroPower = hero.power;
    stats._heroLvlProgress = hero.progress;
    auto& stat = root.AddComponent<Cor::Player::PlayerStat>();
    auto& fight = root.AddComponent<Cor::Player::PlayerFight>();
    auto& manager = root.AddComponent<Cor::Player::BasicBehaviour>();
    manager.runFov = controls.runFov;
    manager.timeSprint = controls.timeSprint;
    manager.isEditor = scene.engine().desktopControls(); // the arrows or WASD steer at a desktop
    root.AddComponent<Cor::Player::PlayerMovement>();
    root.AddComponent<Cor::Player::HeroRootMotion>();

    // The figure: taller than any soldier, a plume, a cape and a gold ring at its feet.
    GameObject& rig = Part(scene, HeroParts::Rig, root, {0, 0, 0});
    rig.transform.localScale = glm::vec3(s);
    const glm::vec4 armour = Rgba(hero.armour), trim = Rgba(hero.trim);
    MakeMesh(scene, "HeroRing", &root, Primitive::Cylinder, {0, 0.02f, 0}, {1.1f * s, 0.01f, 1.1f * s},
             {1.0f, 0.85f, 0.3f, 0.8f});
    GameObject& torso = Part(scene, kRig.body, rig, {0, kHips, 0});
    MakeMesh(scene, "Chest", &torso, Primitive::Capsule, {0, 0.28f, 0}, {0.62f, 0.36f, 0.46f}, armour);
    MakeMesh(scene, "Belt", &torso, Primitive::Box, {0, 0.05f, 0}, {0.6f, 0.12f, 0.44f}, kGold);
    MakeMesh(scene, "Cape", &torso, Primitive::Box, {0, 0.2f, -0.25f}, {0.48f, 0.8f, 0.04f}, trim * 0.8f);
    MakeMesh(scene, "PauldronL", &torso, Primitive::Sphere, {-0.34f, kShoulder, 0}, glm::vec3(0.26f), trim);
    MakeMesh(scene, "PauldronR", &torso, Primitive::Sphere, {0.34f, kShoulder, 0}, glm::vec3(0.26f), trim);
    GameObject& head = Part(scene, kRig.head, torso, {0, 0.62f, 0});
    MakeMesh(scene, "Face", &head, Primitive::Sphere, {0, 0.18f, 0}, glm::vec3(0.34f), kSkin);
    MakeMesh(scene, "Helm", &head, Primitive::Sphere, {0, 0.25f, -0.02f}, {0.38f, 0.26f, 0.38f}, armour);
    MakeMesh(scene, "Plume", &head, Primitive::Box, {0, 0.46f, -0.04f}, {0.07f, 0.22f, 0.42f}, trim);

    GameObject& armL = Part(scene, kRig.armL, torso, {-0.36f, kShoulder, 0});
    GameObject& armR = Part(scene, kRig.armR, torso, {0.36f, kShoulder, 0});
    for (GameObject* arm : {&armL, &armR})
        MakeMesh(scene, "Sleeve", arm, Primitive::Capsule, {0, -0.3f, 0}, {0.17f, 0.3f, 0.17f}, armour);
    for (const auto& [name, x] :
         {std::pair{kRig.legL.c_str(), -0.15f}, std::pair{kRig.legR.c_str(), 0.15f}}) {
        GameObject& leg = Part(scene, name, rig, {x, kHips, 0});
        MakeMesh(scene, "Leg", &leg, Primitive::Capsule, {0, -0.45f, 0}, {0.22f, 0.45f, 0.22f},
                 armour * 0.75f);
        MakeMesh(scene, "Boot", &leg, Primitive::Box, {0, -0.85f, 0.06f}, {0.2f, 0.12f, 0.3f}, trim * 0.6f);
    }

    Cor::Weapons::Weapon& main = AddBlade(scene, HeroParts::WeaponRight, armR, hero);
    if (hero.twoBlades) {
        AddBlade(scene, HeroParts::WeaponLeft, armL, hero);
    } else {
        GameObject& shield = Part(scene, "Shield", armL, {-0.05f, -0.42f, 0.12f});
        MakeMesh(scene, "Board", &shield, Primitive::Box, {0, 0, 0}, {0.07f, 0.62f, 0.5f}, trim);
        MakeMesh(scene, "Boss", &shield, Primitive::Sphere, {-0.05f, 0, 0}, glm::vec3(0.16f), kGold);
    }

    // Body zones, each moving with its part.
    AddHitBox(scene, "HitHead", head, {0, 0.2f, 0}, glm::vec3(0.42f), HitBoxType::Head, health, fight, blood);
    AddHitBox(scene, "HitHips", torso, {0, 0.2f, 0}, {0.66f, 0.8f, 0.5f}, HitBoxType::Hips, health, fight,
              blood);
    AddHitBox(scene, "HitArm", armR, {0, -0.3f, 0}, {0.24f, 0.6f, 0.24f}, HitBoxType::Arm, health, fight,
              blood);
    AddHitBox(scene, "HitLeg", rig, {0, 0.45f, 0}, {0.55f, 0.9f, 0.4f}, HitBoxType::Leg, health, fight,
              blood);

    GameObject& sparks = Part(scene, "BlockSparks", armL, {0, -0.4f, 0.25f});
    auto& block = sparks.AddComponent<Platform::ParticleSystem>();
    block.color = {0.75f, 0.9f, 1.0f, 1.0f};
    block.burstCount = 16;
    block.duration = 0.1f;
    block.lifetime = 0.35f;
    block.speed = 4.0f;
    block.size = 0.1f;
    health.block = block;

    GameObject& fire = AddFire(scene, root);

    for (const AttackMove& move : hero.attackMoves)
        fight.animAttacks.push_back(move.name);
    fight.anim = anim;
    fight.effectFire = fire;
    fight.isTutorial = false;
    stat._health = health;
    stat._weapon = main;
    stat._heroStats = stats;
}

} // namespace

std::shared_ptr<const Platform::AnimatorController> HeroAnimator(const HeroTemplateAsset& hero) {
    return BuildController(hero);
}

std::vector<Platform::Template> HeroTemplates(const Assets& assets, const Platform::Template& bloodSplash) {
    std::vector<Platform::Template> templates;
    for (const HeroTemplateAsset& hero : assets.heroes.heroes) {
        auto animator = BuildController(hero);
        const HeroControlsAsset controls = assets.heroes.controls;
        templates.push_back([hero, controls, animator, bloodSplash](GameObject& root) {
            BuildHero(root, hero, controls, animator, bloodSplash);
        });
    }
    return templates;
}

} // namespace Content
