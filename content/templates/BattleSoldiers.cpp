/*
 * Makes one template per level that puts a model and a level label under the root, without adding
 * any fighting component here.
 */
#include "content/templates/BattleSoldiers.h"

#include "content/templates/SoldierModel.h"

#include <string>

namespace Content {

using Platform::GameObject;

std::vector<Platform::Template> BattleSoldierTemplates(const Assets& assets) {
    std::vector<Platform::Template> templates;
    for (int level = 1; level <= 9; ++level) {
        // Copied into the closure, so unlike the fighting soldiers these templates do not need the
        // assets afterwards.
        const SoldierLook look = assets.soldiers.Look(level);
        templates.push_back([level, look](GameObject& root) {
            root.name = "Soldier" + std::to_string(level);
            GameObject& model = BuildSoldierModel(root.scene(), root, level, look, kPlayerTrim);
            model.transform.localRotation = Platform::EulerToQuat({0, 180, 0}); // face the enemy
            AddLevelLabel(root.scene(), root, level, look);
        });
    }
    return templates;
}

} // namespace Content
