#pragma once

#include "flow/AnalyticsController.h"
#include "flow/BattleOutcome.h"
#include "platform/scene/SceneEvent.h"
#include "platform/ui/Ui.h"

#include <vector>

namespace Quillnest::Cor {

namespace Units {
class Unit;
}
class EnemyArmy;

// The referee of a battle: keeps the living fighters by side, runs the timeline (start panel,
// the battle's beginning, the result panels), pairs the first targets, hands out new ones and
// decides the outcome once.
class BattleController final : public BattleOutcome {
public:
    static Platform::SceneSlot<BattleController> Instance;

    Platform::Handle<Platform::UiSlider> sliderAlliesUnits;
    Platform::Handle<Platform::UiSlider> sliderEnemyUnits;
    Platform::Handle<Platform::UiText> counterAllies;
    Platform::Handle<Platform::UiText> counterEnemys;
    int ammountAllies = 0;
    int ammountEnemys = 0;
    std::vector<Platform::Handle<Units::Unit>> currencyAllies;
    std::vector<Platform::Handle<Units::Unit>> currencyEnemys;
    Platform::Handle<Units::Unit> playerUnit;
    Platform::Handle<EnemyArmy> _enemyArmy;
    Platform::Handle<AnalyticsController> _analyticsController; // may be empty
    bool isTutorialBattle = false;
    bool isBattleEnd = false;
    Platform::SceneEvent OnBattleStart;
    Platform::SceneEvent OnBattleLose;
    Platform::SceneEvent OnBattleWin;

    void AddUnit(Units::Unit& unit);
    void RemoveUnit(Units::Unit& unit);
    // A new random target for the soldier that owns `unit`; none when no one is left to fight.
    void SetupUnit(Units::Unit& unit);
    void BattleWin();

    Platform::SceneEvent& WinEvent() override { return OnBattleWin; }
    Platform::SceneEvent& LoseEvent() override { return OnBattleLose; }

    void Awake() override;
    void Start() override;

private:
    void BattleLose();
    void BattleEnd();
    void BattleSetup();
    void CheckBattleProgress();
    void ShowCounters();
    int LevelNumber() const;
    Platform::Sequence IE_Anonser();
    Platform::Sequence IE_StartBattle();
    Platform::Sequence IE_WinConditional();
    Platform::Sequence IE_LoseConditional();

    std::vector<Units::Unit*> candidates_; // SetupUnit's list, kept for its room
};

} // namespace Quillnest::Cor
