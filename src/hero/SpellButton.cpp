/*
 * Alternates between charging and ready: Update counts frame time up to the delay and opens the
 * button, and CastSpell closes it and restarts the count.
 */
#include "hero/SpellButton.h"

#include "hero/PlayerFight.h"
#include "hero/PlayerStat.h"
#include "platform/scene/Scene.h"

namespace Quillnest::Cor {

void SpellButton::Start() {
    _playerFight = scene().FindObjectOfType<Player::PlayerFight>();
    if (Player::PlayerFight* fight = _playerFight.Get()) {
        _playerStat = fight->GetComponent<Player::PlayerStat>();
        // The delay comes from the hero's spell stat in seconds; without a PlayerStat the preset
        // value stays.
        if (const Player::PlayerStat* stat = _playerStat.Get()) dilay = stat->SetSpell();
    }
    // The bar's maximum is the delay, so Update can pass it plain seconds.
    if (Platform::UiSlider* bar = sliderSpell.Get()) bar->maxValue = dilay;
}

void SpellButton::Update() {
    if (canSpell) return;
    timeToSpell += time().deltaTime;
    if (Platform::UiSlider* bar = sliderSpell.Get()) bar->SetValue(timeToSpell);
    if (timeToSpell >= dilay) {
        if (Platform::UiImage* image = buttonImg.Get()) image->sprite = spell;
        canSpell = true;
    }
}

void SpellButton::CastSpell() {
    if (!canSpell) return;
    if (Platform::UiImage* image = buttonImg.Get()) image->sprite = standart;
    if (Player::PlayerFight* fight = _playerFight.Get()) fight->SpellAttack();
    timeToSpell = 0.0f;
    canSpell = false;
}

} // namespace Quillnest::Cor
