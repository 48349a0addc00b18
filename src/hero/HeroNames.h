#pragma once
// The hero's animator parameters, which the hero's code sets and the hero templates' state
// machines read.

namespace Quillnest::Cor::HeroNames {

// Locomotion and the behaviour manager.
inline constexpr const char* Speed = "Speed";
inline constexpr const char* H = "H";
inline constexpr const char* V = "V";
inline constexpr const char* Grounded = "Grounded";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* ToBattle = "ToBattle";
inline constexpr const char* Stop = "Stop";

// Combat.
inline constexpr const char* Spell = "Spell";
inline constexpr const char* Die = "Die";
inline constexpr const char* Block = "Block";

} // namespace Quillnest::Cor::HeroNames
