#pragma once
// Every key of the save store, in one place. The spellings are part of saved files.

#include <string>

namespace Quillnest::Cor::SaveKeys {

inline constexpr const char* IsFirtLoad = "isFirtLoad";
inline constexpr const char* AmmountMoney = "ammountMoney";
inline constexpr const char* AmmountCrystall = "ammountCrystall";
inline constexpr const char* IndexPrice = "indexPrice";
inline constexpr const char* NumberArmyLevel = "numberArmyLevel";
inline constexpr const char* IndexLocation = "indexLocation";
inline constexpr const char* IndexHero = "indexHero";
inline constexpr const char* IsOffVibration = "isOffVibration";
inline constexpr const char* Sensetivety = "sensetivety";
inline constexpr const char* IsOffSound = "isOffSound";

// Keys composed of a literal and an identifier set on the component in the scene.
inline std::string RosterSlot(int indexMemeber) {
    return "i.unitType" + std::to_string(indexMemeber);
}
inline std::string IsOpenSkin(const std::string& id) {
    return "isOpenSkin" + id;
}
inline std::string IndexLvl(const std::string& idButton) {
    return "indexLvl" + idButton;
}
inline std::string HeroLvl(const std::string& idHero) {
    return "_heroLvl" + idHero;
}
inline std::string HeroSpellAmmount(const std::string& idHero) {
    return "_heroSpellAmmount" + idHero;
}
inline std::string HeroHealthAmmount(const std::string& idHero) {
    return "_heroHealthAmmount" + idHero;
}
inline std::string HeroPower(const std::string& idHero) {
    return "_heroPower" + idHero;
}
inline std::string HeroLvlProgress(const std::string& idHero) {
    return "_heroLvlProgress" + idHero;
}

} // namespace Quillnest::Cor::SaveKeys
