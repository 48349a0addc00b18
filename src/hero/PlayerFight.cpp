/*
 * Carries out the hero's attacks, block, spell and death by driving the animator, the weapons,
 * sound and vibration. Start collects the weapons and the hero's components, then waits for the
 * battle start event. That event runs a short sequence that prepares the health bar and sets
 * isStartFight, after which FixedUpdate copies the current health into the bar on each physics
 * step.
 */
#include "hero/PlayerFight.h"

#include "battle/BattleController.h"
#include "hero/HeroNames.h"
#include "hero/PlayerStat.h"
#include "platform/core/Text.h"
#include "platform/scene/Scene.h"
#include "settings/SettingsController.h"
#include "shared/SceneNames.h"
#include "shared/SoundNames.h"

namespace Quillnest::Cor::Player {

void PlayerFight::Start() {
    std::vector<Weapons::Weapon*> weapons;
    gameObject().GetComponentsInChildren(weapons);
    _weapons.clear();
    for (Weapons::Weapon* w : weapons)
        if (w->enabled()) _weapons.emplace_back(w);
    unit = GetComponent<Units::Unit>();
    heathUnit = GetComponent<Units::HeathUnit>();
    playerStat = GetComponent<PlayerStat>();
    if (BattleController* battle = BattleController::Instance.For(*this))
        battle->OnBattleStart.AddListener(*this, [this] { StartFight(); });
}

void PlayerFight::Attack() {
    const int n = static_cast<int>(animAttacks.size());
    Platform::Random& random = engine().random();
    int a = random.Range(0, n);
    // One more draw on a repeat, which stands: a move follows itself with chance 1/n².
    if (a == attack) a = random.Range(0, n);
    // With no attack names n is 0, and the a < n test keeps the empty list from being read; the
    // weapons and the sound still start.
    if (Platform::Animator* animator = anim.Get(); animator && a < n) animator->SetTrigger(animAttacks[a]);
    for (const auto& handle : _weapons)
        if (Weapons::Weapon* w = handle.Get()) w->AttackActive(true);
    attack = a;
    isAttack = true;
    engine().sound().Play(SoundNames::Swing);
}

void PlayerFight::Block(bool isBlock) {
    _isBlock = isBlock;
    if (Platform::Animator* animator = anim.Get()) animator->SetBool(HeroNames::Block, isBlock);
}

void PlayerFight::SpellAttack() {
    engine().sound().Play(SoundNames::Spell);
    if (Platform::Animator* animator = anim.Get()) animator->SetTrigger(HeroNames::Spell);
    _isSpell = true;
    if (Platform::GameObject* fire = effectFire.Get()) fire->SetActive(true);
    for (const auto& handle : _weapons)
        if (Weapons::Weapon* w = handle.Get()) w->Spell(true);
    StartSequence(IE_Spell());
}

Platform::Sequence PlayerFight::IE_Spell() {
    // Flag, fire effect and weapon spell state stay on through this wait and go off together after
    // it.
    co_await Platform::Wait(kSpellSeconds);
    _isSpell = false;
    if (Platform::GameObject* fire = effectFire.Get()) fire->SetActive(false);
    for (const auto& handle : _weapons)
        if (Weapons::Weapon* w = handle.Get()) w->Spell(false);
}

bool PlayerFight::VibrationOff() const {
    const Settings::SettingsController* settings = Settings::SettingsController::Instance.For(*this);
    // Without a settings controller the answer is false, so vibration stays on.
    return settings && settings->ISOffVibration();
}

void PlayerFight::DamageImpact() {
    if (!isDie && !VibrationOff()) engine().vibration().Vibrate(30);
}

void PlayerFight::Die() {
    // The death steps run once however often this is called, and isDie also silences DamageImpact
    // from then on.
    if (isDie) return;
    isDie = true;
    if (Units::Unit* u = unit.Get()) u->UnitDie();
    if (Platform::Animator* animator = anim.Get()) animator->SetTrigger(HeroNames::Die);
    if (!VibrationOff()) engine().vibration().Vibrate(40);
}

void PlayerFight::StartFight() {
    StartSequence(IE_StartFight());
}

Platform::Sequence PlayerFight::IE_StartFight() {
    co_await Platform::Wait(0.2f);
    // In the tutorial isStartFight stays false, so FixedUpdate leaves the bar alone.
    if (isTutorial) co_return;
    Platform::GameObject* bar = scene().Find(SceneNames::SliderHealth);
    sliderHp = bar ? bar->GetComponent<Platform::UiSlider>() : nullptr;
    Platform::UiSlider* slider = sliderHp.Get();
    const PlayerStat* stat = playerStat.Get();
    if (!slider || !stat) co_return; // a scene without the bar: nothing to show
    if (Platform::UiText* label = bar->GetComponentInChildren<Platform::UiText>())
        label->text = Platform::FormatFloat(stat->SetLevel()) + " lvl";
    // The range is set before the value, so that full health fits the bar.
    slider->maxValue = stat->SetHealth();
    slider->SetValue(slider->maxValue);
    // Set last: FixedUpdate may write to the slider only once its range is ready.
    isStartFight = true;
}

void PlayerFight::FixedUpdate() {
    if (!isStartFight) return;
    if (Platform::UiSlider* slider = sliderHp.Get(); slider && heathUnit)
        slider->SetValue(heathUnit->HealthAmmount());
}

} // namespace Quillnest::Cor::Player
