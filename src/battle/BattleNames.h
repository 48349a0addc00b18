#pragma once
// Names that the battle's code and the battle content share: the layer a fallen soldier moves
// to and the animator parameters of soldiers and the dummy. The body-zone tag is in
// shared/SceneNames.h.

namespace Quillnest::Cor::BattleNames {

inline constexpr const char* DefaultLayer = "Default";

// Soldier animator: bools and triggers.
inline constexpr const char* Run = "Run";
inline constexpr const char* Block = "Block";
inline constexpr const char* Attack = "Attack";
inline constexpr const char* Damage = "Damage";
inline constexpr const char* Dead = "Dead";
inline constexpr const char* Push = "Push";
inline constexpr const char* Victory = "Victory";

// Training dummy animator.
inline constexpr const char* Punch = "Punch";

} // namespace Quillnest::Cor::BattleNames
