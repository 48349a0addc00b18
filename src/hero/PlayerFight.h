#pragma once

#include "battle/FighterReactions.h"
#include "battle/HeathUnit.h"
#include "battle/Unit.h"
#include "battle/Weapon.h"
#include "platform/ui/Ui.h"
#include "platform/view/Animator.h"

#include <string>
#include <vector>

namespace Quillnest::Cor::Player {

class PlayerStat;

// The hero's combat: attack moves that arm the hero's weapons, a block held with its button,
// a spell of 2.7 s (immune, on fire, weapons that sweep and throw), the reactions to damage
// and death, and the battle screen's health bar from 0.2 s after the battle begins.
class PlayerFight final : public Units::FighterReactions {
public:
    static constexpr float kSpellSeconds = 2.7f;

    Platform::Handle<Platform::UiSlider> sliderHp;
    std::vector<std::string> animAttacks;
    Platform::Handle<Platform::Animator> anim;
    Platform::Handle<Platform::GameObject> effectFire;
    bool isStartFight = false;
    bool _isSpell = false;
    bool _isBlock = false;
    bool isDie = false;
    Platform::Handle<Units::Unit> unit;
    std::vector<Platform::Handle<Weapons::Weapon>> _weapons;
    Platform::Handle<Units::HeathUnit> heathUnit;
    Platform::Handle<PlayerStat> playerStat;
    int attack = 0;
    bool isTutorial = false;
    bool isAttack = false;

    Kind FighterKind() const override { return Kind::Hero; }
    bool IsSpell() const override { return _isSpell; }
    bool IsBlock() const override { return _isBlock; }
    bool IsAttack() const { return isAttack; }

    void Attack();
    void Block(bool isBlock);
    void SpellAttack();
    void DamageImpact() override;
    void Die() override;

    void Start() override;
    void FixedUpdate() override;

private:
    void StartFight();
    Platform::Sequence IE_StartFight();
    Platform::Sequence IE_Spell();
    bool VibrationOff() const;
};

} // namespace Quillnest::Cor::Player
