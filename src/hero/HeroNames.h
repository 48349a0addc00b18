#pragma once
// Names that the hero's code and the hero content share: animator parameters and the scene
// objects that the hero looks up by name.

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

// The battle screen's health bar, with its level label on it or below it.
inline constexpr const char* SliderHealth = "SliderHealth";

} // namespace Quillnest::Cor::HeroNames
