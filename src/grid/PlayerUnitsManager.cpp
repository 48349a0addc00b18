/*
 * Keeps the player's army in armyMemebers and mirrors it to the save store, one entry per slot.
 * When isArmyFormation is off, Start loads the army first and then spawns a soldier for each
 * filled slot that has a position object; when it is on, Start does nothing. Changes go through
 * SetArmyUnit, which saves the army afterwards. keptSlots_ ties loading to saving: slots put there
 * at load are skipped by SaveArmy until their unit changes.
 */
#include "grid/PlayerUnitsManager.h"

#include "platform/scene/Scene.h"
#include "shared/SaveKeys.h"

namespace Quillnest::Cor::Units {

using Helpers::UnitType;

void PlayerUnitsManager::Start() {
    if (isArmyFormation) return;
    LoadArmy();
    PlacementArmy();
}

void PlayerUnitsManager::LoadArmy() {
    Platform::SaveStore& store = engine().save();
    keptSlots_.clear();
    for (PlayerArmyMemeber& slot : armyMemebers) {
        const std::string key = SaveKeys::RosterSlot(slot.indexMemeber);
        const int level = store.LoadUnitType(key, static_cast<int>(slot.unitType));
        // The store has warned about an entry of another type; the slot plays with its scene
        // value, and the entry stays until play moves a soldier in or out of that slot.
        if (store.HoldsUnusable(key, Platform::SaveType::UnitType)) keptSlots_.insert(slot.indexMemeber);
        // A number of the right type can still be no valid unit, so it is checked before the cast.
        if (!Helpers::IsUnitTypeValue(level)) {
            engine().Warn("saved value " + key + " = " + std::to_string(level) +
                          " is no soldier level; the slot keeps its scene value");
            keptSlots_.insert(slot.indexMemeber);
            continue;
        }
        slot.unitType = static_cast<UnitType>(level);
    }
}

UnitType PlayerUnitsManager::GetUnitType(int index) const {
    for (const PlayerArmyMemeber& slot : armyMemebers)
        if (slot.indexMemeber == index) return slot.unitType;
    return UnitType::NullUnit;
}

void PlayerUnitsManager::SetArmyUnit(UnitType unitType, int index) {
    for (PlayerArmyMemeber& slot : armyMemebers) {
        if (slot.indexMemeber == index) {
            // Compared before the assignment below: setting the same unit again leaves the stored
            // entry protected.
            if (slot.unitType != unitType) keptSlots_.erase(index);
            slot.unitType = unitType;
            break;
        }
    }
    SaveArmy();
}

void PlayerUnitsManager::PlacementArmy() {
    for (const PlayerArmyMemeber& slot : armyMemebers)
        if (slot.unitType != UnitType::NullUnit && slot.positionMemeber)
            SpawnUnit(slot.unitType, slot.positionMemeber->transform);
}

void PlayerUnitsManager::SpawnUnit(UnitType unitType, const Platform::Transform& posSpawn) {
    const int level = static_cast<int>(unitType);
    // Templates are ordered by level from 1, so level 2 takes index 1; a level outside 2 to
    // kMaxUnitLevel takes index 0.
    const size_t index = level >= 2 && level <= Helpers::kMaxUnitLevel ? static_cast<size_t>(level - 1) : 0;
    if (index >= prefabUnits.size()) return;
    scene().Instantiate(prefabUnits[index], posSpawn.position(), glm::quat(1, 0, 0, 0));
}

void PlayerUnitsManager::SaveArmy() {
    Platform::SaveStore& store = engine().save();
    Platform::SaveGroup group(store);
    for (const PlayerArmyMemeber& slot : armyMemebers)
        if (!keptSlots_.contains(slot.indexMemeber))
            store.SaveUnitType(SaveKeys::RosterSlot(slot.indexMemeber), static_cast<int>(slot.unitType));
}

} // namespace Quillnest::Cor::Units
