#pragma once

namespace Quillnest::Cor::Units {

// A fighter's side.
enum class UnitBattleType : int { Allies = 0, Enemy = 1, Player = 2 };

} // namespace Quillnest::Cor::Units
