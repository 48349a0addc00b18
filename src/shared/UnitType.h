#pragma once

#include "platform/save/SaveStore.h"

namespace Quillnest::Cor::Helpers {

// A soldier's level. Level-indexed template lists hold level k at index k - 1.
enum class UnitType : int {
    NullUnit = 0,
    UnitLvl_1 = 1,
    UnitLvl_2 = 2,
    UnitLvl_3 = 3,
    UnitLvl_4 = 4,
    UnitLvl_5 = 5,
    UnitLvl_6 = 6,
    UnitLvl_7 = 7,
    UnitLvl_8 = 8,
    UnitLvl_9 = 9,
};

constexpr int kMaxUnitLevel = 9;

constexpr bool IsUnitLevel(int value) {
    return value >= 1 && value <= kMaxUnitLevel;
}
constexpr bool IsUnitTypeValue(int value) {
    return value >= 0 && value <= kMaxUnitLevel;
}

// `UnitType` as the save store knows it: its names, in value order from NullUnit. Saved files
// hold the numbers; the names are for text such as the runner's `--set KEY=UnitType:UnitLvl_3`.
inline Platform::SaveEnumInfo UnitTypeSaveEnum() {
    return {0,
            {"NullUnit", "UnitLvl_1", "UnitLvl_2", "UnitLvl_3", "UnitLvl_4", "UnitLvl_5", "UnitLvl_6",
             "UnitLvl_7", "UnitLvl_8", "UnitLvl_9"}};
}

// Called once at start, before a save store is opened or a saved value's text is parsed.
inline void RegisterSaveEnums() {
    Platform::SaveStore::RegisterEnum(Platform::SaveType::UnitType, UnitTypeSaveEnum());
}

} // namespace Quillnest::Cor::Helpers
