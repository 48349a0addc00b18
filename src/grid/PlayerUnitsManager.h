#pragma once

#include "platform/scene/Scene.h"
#include "shared/UnitType.h"

#include <set>
#include <vector>

namespace Quillnest::Cor::Units {

// The saved army: one slot per grid cell, carried from the main scene into battle.
class PlayerUnitsManager final : public Platform::Component {
public:
    struct PlayerArmyMemeber {
        Helpers::UnitType unitType = Helpers::UnitType::NullUnit;
        Platform::Handle<Platform::GameObject> positionMemeber;
        int indexMemeber = 0;
    };

    std::vector<Platform::Template> prefabUnits;
    std::vector<PlayerArmyMemeber> armyMemebers;
    bool isArmyFormation = true;

    void Start() override;
    void LoadArmy();
    Helpers::UnitType GetUnitType(int index) const;
    void SetArmyUnit(Helpers::UnitType unitType, int index);

private:
    void PlacementArmy();
    void SpawnUnit(Helpers::UnitType unitType, const Platform::Transform& posSpawn);
    void SaveArmy();

    // Slots whose saved entry could not be used at load: not written until play changes them.
    std::set<int> keptSlots_;
};

} // namespace Quillnest::Cor::Units
