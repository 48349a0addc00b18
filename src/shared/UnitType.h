#pragma once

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

} // namespace Quillnest::Cor::Helpers
