#include "battle/Unit.h"

#include "battle/BattleController.h"

namespace Quillnest::Cor::Units {

void Unit::Start() {
    if (BattleController::Instance) BattleController::Instance->AddUnit(*this);
}

void Unit::UnitDie() {
    // A second removal would count the fighter out twice.
    if (isDie) return;
    isDie = true;
    if (BattleController::Instance) BattleController::Instance->RemoveUnit(*this);
}

} // namespace Quillnest::Cor::Units
