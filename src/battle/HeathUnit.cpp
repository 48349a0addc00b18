/*
 * Start sorts the object's fighter components into one handle per kind, and HealthMinus sends each
 * blow through them: the hero's defences first, then the loss of points, the reaction and, at zero
 * or below, the death.
 */
#include "battle/HeathUnit.h"

#include "battle/TrainingDummy.h"
#include "battle/UnitBot.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "shared/SoundNames.h"

#include <vector>

namespace Quillnest::Cor::Units {

namespace {
constexpr float kSoldierHitVolume = 0.6f;
} // namespace

void HeathUnit::Start() {
    std::vector<FighterReactions*> fighters;
    gameObject().GetComponents(fighters);
    for (FighterReactions* f : fighters) {
        switch (f->FighterKind()) {
        case FighterReactions::Kind::Soldier:
            // The cast rests on the reported kind alone, so whatever answers Soldier has to be a
            // UnitBot.
            _unitBot = static_cast<UnitBot*>(f);
            break;
        case FighterReactions::Kind::Hero:
            _playerFight = f;
            break;
        case FighterReactions::Kind::Dummy:
            _dummy = static_cast<TrainingDummy*>(f);
            break;
        }
    }
}

void HeathUnit::HealthMinus(float ammount) {
    // Further blows on the fallen stop here, so they bring no second reaction or death.
    if (healthAmmount <= 0.0f) return;
    Platform::Sound& sound = engine().sound();
    if (FighterReactions* hero = _playerFight.Get()) {
        if (hero->IsSpell()) return;
        if (hero->IsBlock()) {
            if (block) block->Play();
            sound.Play(SoundNames::Block);
            return;
        }
    }
    // The result may pass below zero: 10 points less 25 leaves -15, which is why the tests compare
    // with zero by order, not equality.
    healthAmmount -= ammount;

    FighterReactions* soldier = _unitBot.Get();
    FighterReactions* hero = _playerFight.Get();
    FighterReactions* dummy = _dummy.Get();
    // Blows between soldiers are the melee's background; the hero's and the dummy's stand out.
    sound.Play(SoundNames::Hit, {soldier ? kSoldierHitVolume : 1.0f});
    if (soldier) soldier->DamageImpact();
    if (hero) hero->DamageImpact();
    if (dummy) dummy->DamageImpact();
    if (healthAmmount > 0.0f) return;
    sound.Play(SoundNames::Fall);
    if (soldier) soldier->Die();
    if (hero) hero->Die();
}

} // namespace Quillnest::Cor::Units
