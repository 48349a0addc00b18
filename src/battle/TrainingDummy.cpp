/*
 * Answers a hit with the punch animation and the damage particles, skipping whichever is not set.
 */
#include "battle/TrainingDummy.h"

#include "battle/BattleNames.h"

namespace Quillnest::Cor {

void TrainingDummy::DamageImpact() {
    if (animDummy) animDummy->SetTrigger(BattleNames::Punch);
    if (effectDamage) effectDamage->Play();
}

} // namespace Quillnest::Cor
