#pragma once
// Names and tags of scene objects that code looks up and content sets. The script names are
// a stable interface: input scripts, tests and bug reports address scene objects by them, so
// they stay the same in every build.

#include <string>

namespace Quillnest::Cor::SceneNames {

// Looked up by code.
inline constexpr const char* MainCamera = "MainCamera";     // each scene's camera: its name and its tag
inline constexpr const char* GridTrigger = "GridTrigger";   // tag of a grid cell's trigger volume
inline constexpr const char* HitTrigger = "HitTrigger";     // tag of a fighter's hit box colliders
inline constexpr const char* SliderHealth = "SliderHealth"; // the hero's health bar in battle
// The trigger of a store figure's animator that starts its run to battle (scene 2).
inline constexpr const char* RunTrigger = "Run";

// Named scene points (kind "cell"): "cell:N" is the spawn point of the grid cell whose
// indexPlatform is N, as in a script's drag line.
inline constexpr const char* CellPoint = "cell";
inline std::string CellPointName(int index) {
    return std::string(CellPoint) + ":" + std::to_string(index);
}

// Scene 0, for scripts.
inline constexpr const char* LoadingBar = "LoadingBar";

// Scene 2, for scripts.
inline constexpr const char* BattleButton = "BattleButton";
inline constexpr const char* BuyButton = "BuyButton";
inline constexpr const char* PriceText = "PriceText";
inline constexpr const char* MoneyText = "MoneyText";
inline constexpr const char* CrystalText = "CrystalText";
inline constexpr const char* SettingsButton = "SettingsButton";
inline constexpr const char* VibrationOn = "VibrationOn";
inline constexpr const char* VibrationOff = "VibrationOff";
inline constexpr const char* SoundOn = "SoundOn";
inline constexpr const char* SoundOff = "SoundOff";
inline constexpr const char* SensitivitySlider = "SensitivitySlider";
inline constexpr const char* SensitivityText = "SensitivityText";
inline constexpr const char* StoreOpenButton = "StoreOpenButton";
inline constexpr const char* StoreCloseButton = "StoreCloseButton";
inline constexpr const char* HeroNextButton = "HeroNextButton";
inline constexpr const char* HeroBackButton = "HeroBackButton";
inline constexpr const char* LevelText = "LevelText";
// The store's buttons for hero `index`, 0 to 3.
inline std::string HeroButton(int index) {
    return "HeroButton" + std::to_string(index);
}
inline std::string SpellUpgrade(int index) {
    return "SpellUpgrade" + std::to_string(index);
}
inline std::string HealthUpgrade(int index) {
    return "HealthUpgrade" + std::to_string(index);
}
inline std::string PowerUpgrade(int index) {
    return "PowerUpgrade" + std::to_string(index);
}

// Scenes 1 and 3, for scripts.
inline constexpr const char* Hero = "Hero";
inline constexpr const char* MoveJoystick = "MoveJoystick";
inline constexpr const char* CamJoystick = "CamJoystick";
inline constexpr const char* AttackButton = "AttackButton";
inline constexpr const char* BlockButton = "BlockButton";
inline constexpr const char* SpellButton = "SpellButton";
inline constexpr const char* ClaimButton = "ClaimButton"; // on the win and on the lose panel
inline constexpr const char* Dummy = "Dummy";             // scene 1

} // namespace Quillnest::Cor::SceneNames
