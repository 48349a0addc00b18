#include "battle/HitBox.h"

#include "battle/UnitBot.h"

namespace Quillnest::Cor::Units {

void HitBox::Damage(float numberDamage) {
    HeathUnit* health = _heathUnit.Get();
    if (!health) return;
    health->HealthMinus(numberDamage);
    // A fatal hit, a hit on the fallen and a blocked hit on the hero show no splash.
    if (health->HealthAmmount() <= 0.0f || !effectBlood) return;
    if (playerFight && playerFight->IsBlock()) return;
    scene().Instantiate(effectBlood, transform().position(), glm::quat(1, 0, 0, 0));
}

void HitBox::DamageAndPush(const glm::vec3& push, float damage) {
    Damage(damage);
    if (UnitBot* bot = gameObject().GetComponentInParent<UnitBot>()) bot->PushBot(push);
}

} // namespace Quillnest::Cor::Units
