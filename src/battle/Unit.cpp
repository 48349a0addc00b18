#include "battle/Unit.h"

#include "battle/BattleController.h"

namespace Quillnest::Cor::Units {

void Unit::Start() {
    BattleController::Instance.With(*this, [this](BattleController& battle) { battle.AddUnit(*this); });
}

void Unit::UnitDie() {
    // A second removal would count the fighter out twice.
    if (isDie) return;
    isDie = true;
    BattleController::Instance.With(*this, [this](BattleController& battle) { battle.RemoveUnit(*this); });
}

} // namespace Quillnest::Cor::Units
