/*
 * Makes one template per soldier level, for the merge grid and for battle. Each template is a
 * function that fills an empty root object later, when a soldier is spawned. Both kinds share the
 * same primitive-built model and floating level label; the grid kind adds a body, a collider, an
 * animator and a GridUnit wired to those parts, while the battle kind only turns the model round.
 */
#include "content/Soldiers.h"

#include "content/Layers.h"
#include "content/Scenery.h"
#include "grid/GridUnit.h"
#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"

#include <string>

namespace Content {

using Platform::GameObject;
using Platform::Primitive;

// The look's scale goes on the Model object and not on `root`, so whatever else hangs from the
// root must apply the scale itself.
GameObject& BuildSoldierModel(Platform::Scene& scene, GameObject& root, int level, const SoldierLook& look,
                              glm::vec4 trim) {
    GameObject& model = scene.CreateObject("Model", &root);
    model.transform.localScale = glm::vec3(look.scale);
    const glm::vec4 body(look.color, 1.0f);
    MakeMesh(scene, "Body", &model, Primitive::Capsule, {0, 0.75f, 0}, {0.55f, 0.42f, 0.55f}, body);
    MakeMesh(scene, "Head", &model, Primitive::Sphere, {0, 1.42f, 0}, {0.38f, 0.38f, 0.38f},
             {0.96f, 0.82f, 0.68f, 1.0f});
    MakeMesh(scene, "Helmet", &model, Primitive::Sphere, {0, 1.52f, 0.02f}, {0.42f, 0.25f, 0.42f}, trim);
    // The front is local -z: the soldiers face the grid camera until they turn to march.
    MakeMesh(scene, "Shield", &model, Primitive::Box, {-0.32f, 0.8f, -0.12f}, {0.08f, 0.5f, 0.38f}, trim);
    // The blade grows with the level: 0.08 high at level 1, 0.24 at level 9.
    MakeMesh(scene, "Sword", &model, Primitive::Box, {0.34f, 0.9f, -0.2f},
             {0.06f, 0.06f + 0.02f * level, 0.7f}, {0.85f, 0.87f, 0.9f, 1.0f});
    return model;
}

namespace {
// The soldier's level number, floating over its head.
GameObject& AddLevelLabel(Platform::Scene& scene, GameObject& root, int level, const SoldierLook& look) {
    GameObject& canvas = scene.CreateObject("UnitCanvas", &root);
    auto& label = canvas.AddComponent<Platform::WorldLabel>();
    label.text = std::to_string(level);
    // Rises with the model, which the label is not a child of: 2.2 at scale 1, 3.2 at scale 1.5.
    label.height = 2.0f * look.scale + 0.2f;
    return canvas;
}
} // namespace

std::vector<Platform::Template> GridSoldierTemplates(const Assets& assets) {
    std::vector<Platform::Template> templates;
    for (int level = 1; level <= 9; ++level) {
        // Captured by value below, so a template stays valid after the assets are gone. Level 1 is
        // entry 0.
        const SoldierLook look = assets.soldiers[static_cast<size_t>(level - 1)];
        templates.push_back([level, look](GameObject& root) {
            Platform::Scene& scene = root.scene();
            root.name = "GridUnit" + std::to_string(level);
            root.layer = Layers::Units;
            auto& body = root.AddComponent<Platform::Rigidbody>();
            // Kinematic and without gravity, so forces do not move the soldier; its transform is
            // set by code.
            body.isKinematic = true;
            body.useGravity = false;
            auto& collider = root.AddComponent<Platform::BoxCollider>();
            // Scaled by hand because the root is not. The centre sits at half the height, which
            // keeps the box's bottom at y = 0 for any scale.
            collider.size = glm::vec3(0.8f, 1.6f, 0.8f) * look.scale;
            collider.center = {0.0f, 0.8f * look.scale, 0.0f};
            auto& animator = root.AddComponent<Platform::Animator>();

            GameObject& model = BuildSoldierModel(scene, root, level, look, {0.25f, 0.45f, 0.95f, 1.0f});
            GameObject& startPos = scene.CreateObject("StartPos", &root);
            GameObject& canvas = AddLevelLabel(scene, root, level, look);

            auto& unit = root.AddComponent<Quillnest::Cor::Grid::GridUnit>();
            // The level doubles as the unit type, so the enum's values 1 to 9 must keep matching
            // the levels.
            unit._unitType = static_cast<Quillnest::Cor::Helpers::UnitType>(level);
            unit.unitTransform = model;
            unit.startPosUnit = startPos;
            unit.unitCanvas = canvas;
            unit._animUnit = animator;
            unit.nameIdleAnim = "Idle";
            // Collects the model's five parts, from body to sword. The label hangs from the root
            // and so is not among them.
            for (GameObject* part : model.children())
                if (auto* r = part->GetComponent<Platform::MeshRenderer>()) unit.meshRenderer.push_back(r);
        });
    }
    return templates;
}

std::vector<Platform::Template> BattleSoldierTemplates(const Assets& assets) {
    std::vector<Platform::Template> templates;
    for (int level = 1; level <= 9; ++level) {
        const SoldierLook look = assets.soldiers[static_cast<size_t>(level - 1)];
        templates.push_back([level, look](GameObject& root) {
            root.name = "Soldier" + std::to_string(level);
            GameObject& model =
                BuildSoldierModel(root.scene(), root, level, look, {0.25f, 0.45f, 0.95f, 1.0f});
            // The model's front is local -z; half a turn points it to +z, where the enemy stands.
            model.transform.localRotation = Platform::EulerToQuat({0, 180, 0}); // face the enemy
            AddLevelLabel(root.scene(), root, level, look);
        });
    }
    return templates;
}

} // namespace Content
