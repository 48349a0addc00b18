/*
 * cantAttack is the gate between click and timer: Attack closes it and IE_Dilay reopens it, even
 * when Start found no PlayerFight to strike with.
 */
#include "hero/AttackButton.h"

#include "hero/PlayerFight.h"
#include "platform/scene/Scene.h"

namespace Quillnest::Cor {

void AttackButton::Start() {
    _playerFight = scene().FindObjectOfType<Player::PlayerFight>();
}

void AttackButton::Attack() {
    if (cantAttack) return;
    if (Player::PlayerFight* fight = _playerFight.Get()) fight->Attack();
    cantAttack = true;
    StartSequence(IE_Dilay());
}

Platform::Sequence AttackButton::IE_Dilay() {
    co_await Platform::Wait(dilayAttack);
    cantAttack = false;
}

} // namespace Quillnest::Cor
