/*
 * Builds a simple hero out of one kinematic body, a few primitive meshes and three hit zones. The
 * returned template fills a root object when it is run: physics and fighter components first, then
 * the meshes, then the zones. The zones come last because each is handed the health and fight
 * components added before them.
 */
#include "content/templates/HeroStandIn.h"

#include "battle/HeathUnit.h"
#include "battle/HitBox.h"
#include "battle/Unit.h"
#include "content/Layers.h"
#include "content/Scenery.h"
#include "content/templates/BloodSplash.h"
#include "content/templates/BodyZones.h"
#include "platform/physics/Collider.h"
#include "shared/SceneNames.h"

namespace Content {

using Platform::GameObject;
using Platform::Primitive;
namespace Units = Quillnest::Cor::Units;
using Quillnest::Cor::Helpers::HitBoxType;

// Passes the death on to the Unit on the same object; with no Unit there, nothing happens.
void HeroStandInFight::Die() {
    if (auto* unit = GetComponent<Units::Unit>()) unit->UnitDie();
}

// Only the health number is captured, by value, so the template may outlive `assets`.
Platform::Template HeroStandIn(const Assets& assets) {
    const float health = assets.battle.heroHealth;
    return [health](GameObject& root) {
        Platform::Scene& scene = root.scene();
        root.name = Quillnest::Cor::SceneNames::Hero;
        root.layer = Layers::Hero;
        auto& body = root.AddComponent<Platform::Rigidbody>();
        body.isKinematic = true;
        auto& capsule = root.AddComponent<Platform::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 2.0f;
        // Half the height, so the capsule runs from the root's origin at the feet up to 2.0.
        capsule.center = {0.0f, 1.0f, 0.0f};
        root.AddComponent<HeroStandInMovement>();
        auto& unit = root.AddComponent<Units::Unit>();
        unit._unitBattleType = Units::UnitBattleType::Player;
        auto& heath = root.AddComponent<Units::HeathUnit>();
        heath.healthAmmount = health;
        auto& fight = root.AddComponent<HeroStandInFight>();

        const glm::vec4 armour{0.95f, 0.78f, 0.25f, 1.0f};
        MakeMesh(scene, "Body", &root, Primitive::Capsule, {0, 0.95f, 0}, {0.7f, 0.55f, 0.7f}, armour);
        MakeMesh(scene, "Head", &root, Primitive::Sphere, {0, 1.8f, 0}, glm::vec3(0.45f),
                 {0.96f, 0.82f, 0.68f, 1.0f});
        MakeMesh(scene, "Crest", &root, Primitive::Box, {0, 2.1f, 0}, {0.08f, 0.25f, 0.5f},
                 {0.9f, 0.2f, 0.2f, 1.0f});
        // Behind the body at -z, so this figure faces +z.
        MakeMesh(scene, "Cape", &root, Primitive::Box, {0, 1.1f, -0.3f}, {0.7f, 1.2f, 0.06f},
                 {0.2f, 0.3f, 0.8f, 1.0f});

        const struct {
            const char* name;
            HitBoxType type;
            glm::vec3 at, size;
        } zones[] = {{"HitHead", HitBoxType::Head, {0, 1.8f, 0}, glm::vec3(0.5f)},
                     {"HitHips", HitBoxType::Hips, {0, 1.0f, 0}, {0.7f, 0.8f, 0.55f}},
                     {"HitLeg", HitBoxType::Leg, {0, 0.3f, 0}, {0.6f, 0.6f, 0.45f}}};
        // Every zone shares the one `heath`, so head, hips and leg belong to a single pool of
        // health.
        for (const auto& z : zones) {
            auto& hitBox = AddHitZone(scene, z.name, root, z.at, z.size, z.type, Layers::AlliesHitBox, heath);
            hitBox.effectBlood = BloodSplash();
            hitBox.playerFight = fight;
        }
    };
}

} // namespace Content
