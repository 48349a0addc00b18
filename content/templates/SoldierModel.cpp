/*
 * Assembles a soldier's figure and its level label as two separate children of the root. Only the
 * figure's node carries the look's scale, so its meshes are placed in unscaled units, while the
 * label has to work the scale into its own height.
 */
#include "content/templates/SoldierModel.h"

#include "content/Scenery.h"
#include "platform/view/Rendering.h"

#include <string>

namespace Content {

using Platform::GameObject;
using Platform::Primitive;

GameObject& BuildSoldierModel(Platform::Scene& scene, GameObject& root, int level, const SoldierLook& look,
                              glm::vec4 trim) {
    GameObject& model = scene.CreateObject("Model", &root);
    model.transform.SetLocalScale(glm::vec3(look.scale));
    const glm::vec4 body(look.color, 1.0f);
    MakeMesh(scene, "Body", &model, Primitive::Capsule, {0, 0.75f, 0}, {0.55f, 0.42f, 0.55f}, body);
    MakeMesh(scene, "Head", &model, Primitive::Sphere, {0, 1.42f, 0}, {0.38f, 0.38f, 0.38f},
             {0.96f, 0.82f, 0.68f, 1.0f});
    // Wider than the head and set 0.1 higher, so it shows around the crown and leaves the face
    // bare.
    MakeMesh(scene, "Helmet", &model, Primitive::Sphere, {0, 1.52f, 0.02f}, {0.42f, 0.25f, 0.42f}, trim);
    // The front is local -z: the soldiers face the grid camera until they turn to march.
    MakeMesh(scene, "Shield", &model, Primitive::Box, {-0.32f, 0.8f, -0.12f}, {0.08f, 0.5f, 0.38f}, trim);
    // The blade thickens with level: 0.08 at level 1, 0.12 at level 3.
    MakeMesh(scene, "Sword", &model, Primitive::Box, {0.34f, 0.9f, -0.2f},
             {0.06f, 0.06f + 0.02f * level, 0.7f}, {0.85f, 0.87f, 0.9f, 1.0f});
    return model;
}

GameObject& AddLevelLabel(Platform::Scene& scene, GameObject& root, int level, const SoldierLook& look) {
    GameObject& canvas = scene.CreateObject("UnitCanvas", &root);
    auto& label = canvas.AddComponent<Platform::WorldLabel>();
    label.text = std::to_string(level);
    // Follows the figure's scale plus a fixed gap: at scale 1.2 the label floats at 2.6.
    label.height = 2.0f * look.scale + 0.2f;
    return canvas;
}

} // namespace Content
