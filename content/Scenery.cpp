/*
 * Creates scene objects with their components already set, and returns the component so that
 * callers can adjust it further. The ground is built on top of the mesh helper, with a layer and a
 * collider added.
 */
#include "content/Scenery.h"

#include "content/Layers.h"
#include "platform/physics/Collider.h"
#include "shared/SceneNames.h"

namespace Content {

Platform::Camera& MakeCamera(Platform::Scene& scene, const std::string& name, Platform::GameObject* parent,
                             glm::vec3 position, glm::vec3 lookAt, float fieldOfView) {
    Platform::GameObject& object = scene.CreateObject(name, parent);
    object.tag = Quillnest::Cor::SceneNames::MainCamera;
    // The position comes first, because the direction to `lookAt` depends on where the camera
    // stands.
    object.transform.SetPosition(position);
    object.transform.LookAt(lookAt);
    auto& camera = object.AddComponent<Platform::Camera>();
    camera.fieldOfView = fieldOfView;
    return camera;
}

Platform::MeshRenderer& MakeMesh(Platform::Scene& scene, const std::string& name,
                                 Platform::GameObject* parent, Platform::Primitive mesh,
                                 glm::vec3 localPosition, glm::vec3 localScale, glm::vec4 color) {
    Platform::GameObject& object = scene.CreateObject(name, parent);
    object.transform.SetLocalPosition(localPosition);
    object.transform.SetLocalScale(localScale);
    auto& renderer = object.AddComponent<Platform::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.SetSharedMaterial(Platform::MakeMaterial(name, color));
    return renderer;
}

void MakeGround(Platform::Scene& scene, glm::vec4 color, float size) {
    // The plane and the collider are both 10 units wide before scaling, so a size of 60 gives a
    // scale of 6.
    auto& ground = MakeMesh(scene, "Ground", nullptr, Platform::Primitive::Plane, {0, 0, 0},
                            {size / 10.0f, 1.0f, size / 10.0f}, color);
    ground.gameObject().layer = Layers::Ground;
    auto& collider = ground.gameObject().AddComponent<Platform::BoxCollider>();
    // Half the 0.1 thickness below zero, which puts the collider's top face at y = 0, level with
    // the visible plane.
    collider.center = {0.0f, -0.05f, 0.0f};
    collider.size = {10.0f, 0.1f, 10.0f};
}

} // namespace Content
