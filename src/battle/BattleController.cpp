/*
 * Referees one battle from soldiers joining to the result panels. Start launches two independent
 * timed sequences, one for the start panel and one that pairs the first targets and raises
 * OnBattleStart. Units enter through AddUnit, ask SetupUnit for new targets and leave through
 * RemoveUnit, which updates the bars and counters and then tests for an outcome. Winning and
 * losing share isBattleEnd, so the first result stands, and the matching panels follow after a
 * delay.
 */
#include "battle/BattleController.h"

#include "battle/EnemyArmy.h"
#include "battle/HeroLocomotion.h"
#include "battle/Unit.h"
#include "battle/UnitBot.h"
#include "flow/UIManager.h"
#include "platform/scene/Scene.h"
#include "shared/SoundNames.h"

#include <algorithm>
#include <string>

namespace Quillnest::Cor {

using Units::Unit;
using Units::UnitBattleType;

Platform::SceneSlot<BattleController> BattleController::Instance{"BattleController"};

namespace {

// A null soldier or one without a UnitBot is passed over, so callers can hand in whatever a handle
// yields. A null target goes through to the bot and clears its aim.
void SetTarget(Unit* soldier, Unit* target) {
    if (!soldier) return;
    if (auto* bot = soldier->GetComponent<Units::UnitBot>()) bot->SetupTarget(target);
}

// Compares addresses and erases the first match, keeping the order of the rest; a unit that is not
// listed changes nothing.
void RemoveFrom(std::vector<Platform::Handle<Unit>>& list, const Unit& unit) {
    auto it = std::find_if(list.begin(), list.end(), [&unit](const auto& h) { return h.Get() == &unit; });
    if (it != list.end()) list.erase(it);
}

// Adds the living members of a list to `out`; a member whose object has gone reads empty and is
// left out.
void AddLiving(const std::vector<Platform::Handle<Unit>>& list, std::vector<Unit*>& out) {
    for (const auto& h : list)
        if (Unit* u = h.Get(); u && !u->IsDie()) out.push_back(u);
}

// Sets the maximum and the value together, so the bar is full after every addition. Removals go
// through SetBarValue and leave the maximum alone: ten enemies with three removed show 7 of 10.
void SetBar(const Platform::Handle<Platform::UiSlider>& slider, float maximum) {
    if (!slider) return;
    slider->maxValue = maximum;
    slider->SetValue(maximum);
}

void SetBarValue(const Platform::Handle<Platform::UiSlider>& slider, float value) {
    if (slider) slider->SetValue(value);
}

} // namespace

void BattleController::Awake() {
    Instance.Set(*this);
    Current.Set(*this);
}

void BattleController::Start() {
    // The hero is looked up in the scene here, and AddUnit also sets playerUnit when a Player unit
    // registers.
    if (auto* hero = scene().FindObjectOfType<Units::HeroLocomotion>())
        playerUnit = hero->GetComponent<Unit>();
    StartSequence(IE_Anonser());
    StartSequence(IE_StartBattle());
}

void BattleController::AddUnit(Unit& unit) {
    switch (unit.Type()) {
    case UnitBattleType::Player:
        playerUnit = unit;
        SetBar(sliderAlliesUnits, static_cast<float>(currencyAllies.size() + 1));
        ++ammountAllies;
        break;
    case UnitBattleType::Enemy:
        currencyEnemys.push_back(unit);
        SetBar(sliderEnemyUnits, static_cast<float>(currencyEnemys.size()));
        ++ammountEnemys;
        break;
    case UnitBattleType::Allies:
        currencyAllies.push_back(unit);
        SetBar(sliderAlliesUnits, static_cast<float>(currencyAllies.size()));
        ++ammountAllies;
        break;
    }
    ShowCounters();
}

void BattleController::RemoveUnit(Unit& unit) {
    switch (unit.Type()) {
    case UnitBattleType::Player:
        // Emptying the handle is what makes the check below see a lost battle; losing every allied
        // soldier does not end it while the hero remains.
        playerUnit = nullptr;
        --ammountAllies;
        break;
    case UnitBattleType::Enemy:
        RemoveFrom(currencyEnemys, unit);
        SetBarValue(sliderEnemyUnits, static_cast<float>(currencyEnemys.size()));
        --ammountEnemys;
        break;
    case UnitBattleType::Allies:
        RemoveFrom(currencyAllies, unit);
        SetBarValue(sliderAlliesUnits, static_cast<float>(currencyAllies.size()));
        --ammountAllies;
        break;
    }
    CheckBattleProgress();
}

// The allied number includes the hero, whom AddUnit keeps out of currencyAllies: a hero with four
// soldiers reads 5.
void BattleController::ShowCounters() {
    if (counterAllies) counterAllies->text = std::to_string(ammountAllies);
    if (counterEnemys) counterEnemys->text = std::to_string(ammountEnemys);
}

void BattleController::CheckBattleProgress() {
    SetBarValue(sliderAlliesUnits, static_cast<float>(currencyAllies.size()));
    SetBarValue(sliderEnemyUnits, static_cast<float>(currencyEnemys.size()));
    ShowCounters();
    // Enemies are tested first, so if the last enemy and the hero are both gone, the battle counts
    // as won.
    if (currencyEnemys.empty()) {
        BattleWin();
        return;
    }
    if (!playerUnit) BattleLose();
}

void BattleController::BattleSetup() {
    // Room taken while the armies are known, so that the fight never asks the heap for it: the
    // candidates of either side when a soldier picks a target (the enemy's include the hero),
    // and a sinking tween for every soldier that falls.
    candidates_.reserve(std::max(currencyAllies.size() + 1, currencyEnemys.size()));
    scene().tweens().KeepRoomFor(currencyAllies.size() + currencyEnemys.size());
    // With allied soldiers and no enemy, nobody is paired: the first progress check decides.
    std::vector<Unit*> side(currencyAllies.size());
    std::transform(currencyAllies.begin(), currencyAllies.end(), side.begin(),
                   [](const auto& h) { return h.Get(); });
    // Each side pairs by index only if the other side is at least as large; otherwise all of it
    // aims at the other's first entry, which also keeps the index in range. With 3 allies and 5
    // enemies, ally i takes enemy i, while all five enemies take the first ally, since 3 allies
    // plus the hero make 4.
    const size_t enemies = currencyEnemys.size();
    if (enemies > 0) {
        for (size_t i = 0; i < side.size(); ++i)
            SetTarget(side[i], currencyEnemys[enemies < side.size() ? 0 : i].Get());
    }
    // The hero joins only after the allies have their targets, so he gets none himself. Being
    // last, he is aimed at when enemies number exactly one more than allies, or when there are no
    // allies.
    side.push_back(playerUnit.Get());
    for (size_t j = 0; j < enemies; ++j)
        SetTarget(currencyEnemys[j].Get(), side[side.size() < enemies ? 0 : j]);
}

// Builds the list of living opponents and picks one with an even draw. The hero is one candidate
// among the allies: with four living soldiers beside him, an enemy picks him one time in five.
void BattleController::SetupUnit(Unit& unit) {
    std::vector<Unit*>& candidates = candidates_;
    candidates.clear();
    switch (unit.Type()) {
    case UnitBattleType::Allies:
        AddLiving(currencyEnemys, candidates);
        break;
    case UnitBattleType::Enemy:
        AddLiving(currencyAllies, candidates);
        if (Unit* hero = playerUnit.Get(); hero && !hero->IsDie()) candidates.push_back(hero);
        break;
    case UnitBattleType::Player:
        return;
    }
    // No one left can only follow the outcome: the soldier keeps no target and stands.
    if (candidates.empty()) {
        SetTarget(&unit, nullptr);
        return;
    }
    // The result is used directly as an index, so the upper bound has to be exclusive: three
    // candidates give 0, 1 or 2.
    const int index = engine().random().Range(0, static_cast<int>(candidates.size()));
    SetTarget(&unit, candidates[static_cast<size_t>(index)]);
}

// Army numbers count from 0 and levels from 1, so army 4 is level 5 and a missing army gives level
// 1; 0 is kept for the tutorial.
int BattleController::LevelNumber() const {
    if (isTutorialBattle) return 0;
    return (_enemyArmy ? _enemyArmy->NumberBattleArmy() : 0) + 1;
}

void BattleController::BattleEnd() {
    if (UIManager* ui = UIManager::Instance.For(*this)) {
        ui->LeftJoystickScreen(false);
        ui->RightJoystickScreen(false);
        ui->ControllScreen(false);
        ui->BattleScreen(false);
        ui->PlayerScreen(false);
    }
    if (_analyticsController) _analyticsController->LevelFinished(LevelNumber());
}

void BattleController::BattleWin() {
    // Raised before the listeners run, so that none of them can decide the battle a second time.
    if (isBattleEnd) return;
    isBattleEnd = true;
    // What the outcome changes (the army level, the location, the reward) is saved whole.
    Platform::SaveGroup group(engine().save());
    // Comes before the listeners because LevelNumber reads the army's current number, which they
    // may advance; the finished level is then the one just fought.
    BattleEnd();
    engine().Trace("event OnBattleWin");
    engine().sound().StopMusic();
    engine().sound().Play(SoundNames::Win);
    OnBattleWin.Invoke();
    StartSequence(IE_WinConditional());
}

void BattleController::BattleLose() {
    if (isBattleEnd) return;
    isBattleEnd = true;
    Platform::SaveGroup group(engine().save());
    BattleEnd();
    engine().Trace("event OnBattleLose");
    engine().sound().StopMusic();
    engine().sound().Play(SoundNames::Lose);
    OnBattleLose.Invoke();
    StartSequence(IE_LoseConditional());
}

Platform::Sequence BattleController::IE_Anonser() {
    co_await Platform::Wait(0.9f);
    if (UIManager* ui = UIManager::Instance.For(*this)) ui->StartScreen(true);
}

// Targets are paired before OnBattleStart, so its listeners find the soldiers already aimed. The
// wait runs alongside the one in IE_Anonser, leaving the start panel up for 3.2 - 0.9 = 2.3.
Platform::Sequence BattleController::IE_StartBattle() {
    co_await Platform::Wait(3.2f);
    BattleSetup();
    engine().Trace("event OnBattleStart");
    engine().sound().Play(SoundNames::BattleStart);
    OnBattleStart.Invoke();
    if (UIManager* ui = UIManager::Instance.For(*this)) {
        ui->LeftJoystickScreen(true);
        ui->RightJoystickScreen(true);
        ui->StartScreen(false);
        ui->ControllScreen(true);
        ui->BattleScreen(true);
        ui->PlayerScreen(true);
    }
    if (_analyticsController) _analyticsController->LevelStart(LevelNumber());
}

Platform::Sequence BattleController::IE_WinConditional() {
    co_await Platform::Wait(2.2f);
    // Looked up after the wait, so no pointer to the UI is held while the sequence is suspended.
    if (UIManager* ui = UIManager::Instance.For(*this)) {
        ui->WinScreen(true);
        ui->MoneyScreen(true);
    }
}

Platform::Sequence BattleController::IE_LoseConditional() {
    co_await Platform::Wait(3.5f);
    if (UIManager* ui = UIManager::Instance.For(*this)) {
        ui->LoseScreen(true);
        ui->MoneyScreen(true);
    }
}

} // namespace Quillnest::Cor
