/*
 * Makes one template per level for a soldier that can be picked up on the grid: a kinematic body
 * with a box to hit, the shared model, a start marker and a level label. GridUnit is added last,
 * since it is wired to all of these.
 */
#include "content/templates/GridSoldiers.h"

#include "content/Layers.h"
#include "content/templates/SoldierModel.h"
#include "grid/GridUnit.h"
#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"

#include <string>

namespace Content {

using Platform::GameObject;

std::vector<Platform::Template> GridSoldierTemplates(const Assets& assets) {
    std::vector<Platform::Template> templates;
    for (int level = 1; level <= 9; ++level) {
        const SoldierLook look = assets.soldiers.Look(level);
        templates.push_back([level, look](GameObject& root) {
            Platform::Scene& scene = root.scene();
            root.name = "GridUnit" + std::to_string(level);
            root.layer = Layers::Units;
            auto& body = root.AddComponent<Platform::Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            auto& collider = root.AddComponent<Platform::BoxCollider>();
            // The root is not scaled, so the box takes the look's scale itself; its centre at half
            // the height puts its bottom on the ground.
            collider.size = glm::vec3(0.8f, 1.6f, 0.8f) * look.scale;
            collider.center = {0.0f, 0.8f * look.scale, 0.0f};
            auto& animator = root.AddComponent<Platform::Animator>();

            GameObject& model = BuildSoldierModel(scene, root, level, look, kPlayerTrim);
            GameObject& startPos = scene.CreateObject("StartPos", &root);
            GameObject& canvas = AddLevelLabel(scene, root, level, look);

            auto& unit = root.AddComponent<Quillnest::Cor::Grid::GridUnit>();
            // The cast relies on UnitType numbering its soldiers by level.
            unit._unitType = static_cast<Quillnest::Cor::Helpers::UnitType>(level);
            unit.unitTransform = model;
            unit.startPosUnit = startPos;
            unit.unitCanvas = canvas;
            unit._animUnit = animator;
            unit.nameIdleAnim = "Idle";
            // Visits direct children of the model only: a mesh nested deeper would not reach the
            // unit's renderer list, and children without a renderer are skipped.
            for (GameObject* part : model.children())
                if (auto* r = part->GetComponent<Platform::MeshRenderer>()) unit.meshRenderer.push_back(r);
        });
    }
    return templates;
}

} // namespace Content
