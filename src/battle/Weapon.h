#pragma once

#include "platform/physics/Collider.h"

namespace Quillnest::Cor::Weapons {

// A weapon's trigger volume, armed while enabled. Outside the spell it hurts the first hit
// box it touches and disarms itself; in spell mode it hurts and throws every one it passes.
// Which hit boxes it can touch is the physics layers' business, not the weapon's.
class Weapon final : public Platform::Component {
public:
    Platform::Handle<Platform::Collider> _collisionWeapon;
    float powerWeapon = 10.0f;
    bool isPlayerWeapon = false;
    bool spell = false;

    void SetPower(float power) { powerWeapon = power; }
    void AttackActive(bool isActive);
    void Spell(bool isOn);

    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Quillnest::Cor::Weapons
