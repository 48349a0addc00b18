/*
 * Turns trigger contacts into damage while the weapon's collider is enabled; contacts without the
 * hit tag neither hurt nor disarm. Spell sets the mode before it arms, so a contact already finds
 * the right branch.
 */
#include "battle/Weapon.h"

#include "battle/HitBox.h"
#include "platform/scene/Scene.h"
#include "settings/SettingsController.h"
#include "shared/SceneNames.h"

namespace Quillnest::Cor::Weapons {

namespace {
constexpr int kHeroHitVibration = 27;

// Without a settings controller the vibration counts as on.
bool VibrationOff(const Platform::Component& asker) {
    const Settings::SettingsController* settings = Settings::SettingsController::Instance.For(asker);
    return settings && settings->ISOffVibration();
}
} // namespace

void Weapon::AttackActive(bool isActive) {
    if (_collisionWeapon) _collisionWeapon->SetEnabled(isActive);
}

void Weapon::Spell(bool isOn) {
    spell = isOn;
    AttackActive(isOn);
}

void Weapon::OnTriggerEnter(Platform::Collider& other) {
    // Armed means the volume is enabled.
    if (!_collisionWeapon || !_collisionWeapon->enabled()) return;
    if (other.gameObject().tag != SceneNames::HitTrigger) return;
    Units::HitBox* hitBox = other.GetComponent<Units::HitBox>();
    if (!spell) {
        if (hitBox) hitBox->Damage(powerWeapon);
        if (isPlayerWeapon && !VibrationOff(*this)) engine().vibration().Vibrate(kHeroHitVibration);
        // One tagged contact uses up the swing, even when no hit box was found on it.
        AttackActive(false);
        return;
    }
    if (isPlayerWeapon && !VibrationOff(*this)) engine().vibration().Vibrate(kHeroHitVibration);
    // The throw starts from the weapon's parent, or from the weapon itself when it has none.
    const Platform::GameObject* holder = gameObject().parent();
    const glm::vec3 from = holder ? holder->transform.position() : transform().position();
    if (hitBox) hitBox->DamageAndPush(from, powerWeapon);
}

} // namespace Quillnest::Cor::Weapons
