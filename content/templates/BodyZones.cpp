/*
 * Creates named child objects for fighter rigs, either bare pivots or trigger boxes that pass
 * their hits to a health component; a hit zone is such a pivot with a collider and a HitBox added.
 */
#include "content/templates/BodyZones.h"

#include "platform/physics/Collider.h"
#include "shared/SceneNames.h"

namespace Content {

Platform::GameObject& Part(Platform::Scene& scene, const std::string& name, Platform::GameObject& parent,
                           glm::vec3 at) {
    Platform::GameObject& part = scene.CreateObject(name, &parent);
    // Local to the parent, so a scaled or animated parent carries the part along.
    part.transform.SetLocalPosition(at);
    return part;
}

Quillnest::Cor::Units::HitBox& AddHitZone(Platform::Scene& scene, const std::string& name,
                                          Platform::GameObject& parent, glm::vec3 at, glm::vec3 size,
                                          Quillnest::Cor::Helpers::HitBoxType type, int layer,
                                          Quillnest::Cor::Units::HeathUnit& health) {
    Platform::GameObject& zone = Part(scene, name, parent, at);
    zone.tag = Quillnest::Cor::SceneNames::HitTrigger;
    zone.layer = layer;
    auto& box = zone.AddComponent<Platform::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    auto& hitBox = zone.AddComponent<Quillnest::Cor::Units::HitBox>();
    hitBox._hitBoxType = type;
    hitBox._heathUnit = health;
    // Returned so that the caller can add what differs between fighters, such as the blood effect.
    return hitBox;
}

} // namespace Content
