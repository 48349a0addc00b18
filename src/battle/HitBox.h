#pragma once

#include "battle/FighterReactions.h"
#include "battle/HeathUnit.h"
#include "platform/scene/Scene.h"
#include "shared/HitBoxType.h"

#include <glm/glm.hpp>

namespace Quillnest::Cor::Units {

// One body-zone collider of a fighter (tagged "HitTrigger"): passes a weapon's blow on to the
// fighter's hit points. Every zone takes the full power.
class HitBox final : public Platform::Component {
public:
    Helpers::HitBoxType _hitBoxType = Helpers::HitBoxType::Hips;
    Platform::Handle<HeathUnit> _heathUnit;
    Platform::Template effectBlood;                 // may be empty
    Platform::Handle<FighterReactions> playerFight; // the hero's zones only

    void Damage(float numberDamage);
    // `push` is a world position (the attacker's) that a soldier is thrown away from.
    void DamageAndPush(const glm::vec3& push, float damage);
};

} // namespace Quillnest::Cor::Units
