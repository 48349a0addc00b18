#pragma once
// The game's save keys with the values it can write under each: the table that every load is
// checked against, and that tests and random play check the whole save against. The key names
// are in shared/SaveKeys.h; the ranges follow from the tuning the scenes are built from.

#include "platform/save/SaveStore.h"

#include <string>
#include <vector>

namespace Quillnest::Cor {

// One upgrade button: the identifier in its key and the stat value each step sets.
struct SavedUpgradeTuning {
    std::string idButton;
    std::vector<float> stats;
};

// One hero: the identifier in its stat keys and its hero button's key, its start stats and the
// upgrade buttons that raise them.
struct SavedHeroTuning {
    std::string idHero;
    float level = 1.0f;
    float spell = 0.0f;
    float health = 0.0f;
    float power = 0.0f;
    SavedUpgradeTuning spellUpgrade, healthUpgrade, powerUpgrade;
};

struct SavedProgressTuning {
    int rosterSlots = 0; // one per grid cell
    int armyLevels = 0;
    float sensitivityMin = 0.0f; // the slider's range
    float sensitivityMax = 0.0f;
    std::vector<SavedHeroTuning> heroes; // by hero index
};

// Every key the game saves, with its type and range:
//
// | key                                   | type     | values the game writes                      |
// |---------------------------------------|----------|---------------------------------------------|
// | isFirtLoad                            | bool     | either                                      |
// | ammountMoney, ammountCrystall         | int      | 0 to 2147483647 (balances saturate)         |
// | indexPrice                            | int      | 0 to 2147483647 (one step per purchase)     |
// | i.unitType0 .. i.unitType<slots - 1>  | UnitType | 0 (no soldier) to 9                         |
// | numberArmyLevel                       | int      | 0 to army levels - 1                        |
// | indexLocation                         | int      | 0 to LocationSpawner::kLastIndex            |
// | indexHero                             | int      | 0 to heroes - 1                             |
// | isOpenSkin + idHero                   | bool     | either                                      |
// | indexLvl + idButton                   | int      | 0 to the button's step count                |
// | _heroLvl + idHero                     | float    | whole numbers, start level to start level + |
// |                                       |          | (steps of its three upgrades) / 5           |
// | _heroSpellAmmount + idHero            | float    | the lowest to the highest of the start      |
// | _heroHealthAmmount + idHero           | float    |   value and the values its upgrade steps    |
// | _heroPower + idHero                   | float    |   set                                       |
// | _heroLvlProgress + idHero             | int      | 0 to 4                                      |
// | isOffVibration                        | bool     | either                                      |
// | sensetivety                           | float    | the slider's minimum to its maximum         |
// | isOffSound                            | bool     | either                                      |
Platform::SaveKeyTable SavedProgressKeys(const SavedProgressTuning& tuning);

} // namespace Quillnest::Cor
