#pragma once

#include "platform/scene/Component.h"
#include "shared/UnitBattleType.h"

namespace Quillnest::Cor::Units {

// A fighter's side and alive flag. Registers with the battle controller at its start and
// leaves it at its death.
class Unit final : public Platform::Component {
public:
    UnitBattleType _unitBattleType = UnitBattleType::Allies;
    bool isDie = false;

    UnitBattleType Type() const { return _unitBattleType; }
    bool IsDie() const { return isDie; }
    // Once per fighter; a second call changes nothing.
    void UnitDie();

    void Start() override;
};

} // namespace Quillnest::Cor::Units
