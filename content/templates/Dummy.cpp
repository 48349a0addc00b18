/*
 * Builds the training dummy as a fixed post with a figure that rocks on it, and keeps a number
 * above it in step with its health. The hit zones hang on the figure and report to the root's
 * HeathUnit, the TrainingDummy component holds the animator and the straw burst, and
 * DummyHealthLabel reads the health again each frame. The name "Figure" ties the punch clip to the
 * part it turns, so both must change together.
 */
#include "content/templates/Dummy.h"

#include "battle/BattleNames.h"
#include "battle/HeathUnit.h"
#include "battle/HitBox.h"
#include "battle/TrainingDummy.h"
#include "battle/Unit.h"
#include "content/Layers.h"
#include "content/Scenery.h"
#include "content/templates/BodyZones.h"
#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"
#include "platform/view/AnimatorController.h"
#include "shared/SceneNames.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Content {

using Platform::GameObject;
using Platform::Primitive;
namespace Cor = Quillnest::Cor;
using Cor::Helpers::HitBoxType;

namespace {

const glm::vec4 kWood{0.50f, 0.34f, 0.18f, 1.0f};
const glm::vec4 kStraw{0.93f, 0.80f, 0.42f, 1.0f};
const glm::vec4 kSack{0.78f, 0.66f, 0.46f, 1.0f};
const glm::vec4 kRope{0.55f, 0.22f, 0.16f, 1.0f};

// Still, or rocking back on its post and swinging forth again after a blow.
std::shared_ptr<const Platform::AnimatorController> DummyController() {
    static const std::shared_ptr<const Platform::AnimatorController> controller = [] {
        auto c = std::make_shared<Platform::AnimatorController>();
        // No tracks: the clip moves nothing and just gives Idle something to loop.
        Platform::ProceduralClip rest;
        rest.duration = 1.0f;
        rest.loop = true;
        Platform::ProceduralClip punch;
        punch.duration = 0.6f;
        // Key times are fractions of the duration, so the furthest lean of 18 degrees comes at 0.2
        // * 0.6 = 0.12 s. The swing then overshoots to 7 degrees the other way and ends at zero,
        // the pose Idle holds.
        punch.Rotate("Figure",
                     {{0.0f, {0, 0, 0}}, {0.2f, {-18, 0, 4}}, {0.5f, {7, 0, -2}}, {1.0f, {0, 0, 0}}});
        c->AddState("Idle", rest);
        c->AddState(Cor::BattleNames::Punch, punch);
        // From any state and also to itself, so a quick second blow restarts the rocking instead
        // of being swallowed by the first.
        c->AddTransition("", Cor::BattleNames::Punch)
            .OnTrigger(Cor::BattleNames::Punch)
            .ToSelf()
            .Blend(0.04f);
        c->AddTransition(Cor::BattleNames::Punch, "Idle").ExitTime(1.0f).Blend(0.1f);
        return c;
    }();
    return controller;
}

void BuildDummy(GameObject& root, float hitPoints) {
    Platform::Scene& scene = root.scene();
    root.name = Cor::SceneNames::Dummy;
    // Layer and battle type both mark the dummy as an enemy, as they do for enemy soldiers.
    root.layer = Layers::Enemy;
    root.AddComponent<Platform::Rigidbody>().isKinematic = true;
    auto& capsule = root.AddComponent<Platform::CapsuleCollider>();
    capsule.radius = 0.35f;
    capsule.height = 1.9f;
    capsule.center = {0.0f, 0.95f, 0.0f};
    auto& animator = root.AddComponent<Platform::Animator>();
    animator.SetController(DummyController());
    auto& unit = root.AddComponent<Cor::Units::Unit>();
    unit._unitBattleType = Cor::Units::UnitBattleType::Enemy;
    auto& health = root.AddComponent<Cor::Units::HeathUnit>();
    health.healthAmmount = hitPoints;

    // The post stands; the figure on it rocks from its foot.
    MakeMesh(scene, "Base", &root, Primitive::Cylinder, {0, 0.05f, 0}, {0.7f, 0.1f, 0.7f}, kWood);
    MakeMesh(scene, "Post", &root, Primitive::Cylinder, {0, 0.45f, 0}, {0.12f, 0.9f, 0.12f}, kWood);
    // The pivot sits at the figure's foot, 0.5 up the post; the parts below are measured from
    // here, so the head at 1.35 is 1.85 above the ground.
    GameObject& figure = Part(scene, "Figure", root, {0, 0.5f, 0});
    MakeMesh(scene, "Sack", &figure, Primitive::Capsule, {0, 0.7f, 0}, {0.6f, 0.45f, 0.5f}, kSack);
    MakeMesh(scene, "Belt", &figure, Primitive::Cylinder, {0, 0.55f, 0}, {0.62f, 0.06f, 0.52f}, kRope);
    MakeMesh(scene, "Arms", &figure, Primitive::Box, {0, 0.95f, 0}, {1.3f, 0.12f, 0.12f}, kWood);
    for (float side : {-1.0f, 1.0f})
        MakeMesh(scene, side < 0 ? "StrawL" : "StrawR", &figure, Primitive::Sphere, {0.68f * side, 0.95f, 0},
                 glm::vec3(0.2f), kStraw);
    MakeMesh(scene, "Head", &figure, Primitive::Sphere, {0, 1.35f, 0}, glm::vec3(0.38f), kSack);
    // A thin disc tipped by 90 degrees about x, so that its flat face looks to the front instead
    // of up.
    MakeMesh(scene, "Target", &figure, Primitive::Cylinder, {0, 0.78f, 0.24f}, {0.26f, 0.02f, 0.26f}, kRope)
        .transform()
        .localRotation = Platform::EulerToQuat({90, 0, 0});

    // The zones sit where the meshes do but are a little larger (0.45 against a head of 0.38), and
    // they rock with the figure. The returned HitBox is ignored, so no blood effect is set on a
    // straw body.
    AddHitZone(scene, "HitHead", figure, {0, 1.35f, 0}, glm::vec3(0.45f), HitBoxType::Head,
               Layers::EnemyHitBox, health);
    AddHitZone(scene, "HitHips", figure, {0, 0.7f, 0}, {0.7f, 0.9f, 0.6f}, HitBoxType::Hips,
               Layers::EnemyHitBox, health);
    AddHitZone(scene, "HitArm", figure, {0, 0.95f, 0}, {1.3f, 0.2f, 0.2f}, HitBoxType::Arm,
               Layers::EnemyHitBox, health);

    GameObject& puff = Part(scene, "StrawPuff", figure, {0, 0.8f, 0});
    auto& straw = puff.AddComponent<Platform::ParticleSystem>();
    straw.settings = {
        .color = kStraw,
        .duration = 0.2f,
        .burstCount = 18,
        .lifetime = 0.7f,
        .speed = 2.5f,
        .size = 0.09f,
        .gravity = -6.0f,
    };
    auto& dummy = root.AddComponent<Cor::TrainingDummy>();
    dummy.animDummy = animator;
    dummy.effectDamage = straw;

    GameObject& canvas = Part(scene, "DummyCanvas", root, {0, 0, 0});
    auto& label = canvas.AddComponent<Platform::WorldLabel>();
    label.color = {1.0f, 0.45f, 0.35f, 1.0f};
    label.height = 2.35f;
    // The label gets handles to the health and the text it shows, and needs both before it writes
    // anything.
    auto& shown = canvas.AddComponent<DummyHealthLabel>();
    shown.health = health;
    shown.label = label;
}

} // namespace

// Rounds up, so 0.4 points left still read as 1 and a zero appears only when the health is used
// up; an overkill of -3 also shows 0. Without either handle the text stays as it was. Called from
// LateUpdate, it picks up damage dealt in that frame's Update.
void DummyHealthLabel::Show() {
    if (!health || !label) return;
    const float left = std::max(0.0f, health->HealthAmmount());
    label->text = std::to_string(static_cast<int>(std::ceil(left)));
}

Platform::Template DummyTemplate(float health) {
    return [health](GameObject& root) { BuildDummy(root, health); };
}

} // namespace Content
