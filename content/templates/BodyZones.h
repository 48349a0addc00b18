#pragma once
// What every fighter template builds the same way: the joints of its rig and the body zones
// that weapons hurt.

#include "battle/HitBox.h"
#include "platform/scene/Scene.h"

#include <string>

namespace Content {

// An empty child of `parent` at `at`: a joint of a rig, or a place for an effect.
Platform::GameObject& Part(Platform::Scene& scene, const std::string& name, Platform::GameObject& parent,
                           glm::vec3 at);

// A body zone at `at` below `parent`: a trigger box of `size` tagged "HitTrigger" on `layer`,
// whose hits go to `health`.
Quillnest::Cor::Units::HitBox& AddHitZone(Platform::Scene& scene, const std::string& name,
                                          Platform::GameObject& parent, glm::vec3 at, glm::vec3 size,
                                          Quillnest::Cor::Helpers::HitBoxType type, int layer,
                                          Quillnest::Cor::Units::HeathUnit& health);

} // namespace Content
