#pragma once

#include "grid/PlayerUnitsManager.h"

#include <vector>

namespace Quillnest::Cor::Grid {

class GridPlatform;

// The merge grid as a whole: fills it from the roster, spawns soldiers, highlights merge
// partners and writes the grid back into the roster.
class GridController final : public Platform::Component {
public:
    std::vector<Platform::Template> prefabGridUnits;
    std::vector<Platform::Handle<GridPlatform>> gridPlatforms;
    Platform::Handle<Units::PlayerUnitsManager> _unitArmy;

    bool IsFullGrid() const;
    void SetNewUnit();
    void SearchUnits(GridPlatform* gridPlatform, Helpers::UnitType unitType, bool isOnSearch);
    void NextUnitSpawn(GridPlatform& gridPlatform, Helpers::UnitType unitType);
    // Writes every cell into the roster. Besides battle start and quit, it also runs after a
    // purchase or a merge and when the app goes to the background, so that a killed app
    // keeps the soldiers it paid for.
    void SaveUnitFormation();

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override { SaveUnitFormation(); }
    void OnApplicationPause(bool paused) override {
        if (paused) SaveUnitFormation();
    }

private:
    void FormationUnitSpawn(GridPlatform& gridPlatform, Helpers::UnitType unitType);
    void SpawnUnit(GridPlatform& gridPlatform, int indexUnit);
    void SetupGrid();
    void ChangeStatusPlatform(GridPlatform& gridPlatform);
    void SaveGrid();
    Platform::Sequence IE_WaitToSave();
    GridPlatform* RandomPlatform();
};

} // namespace Quillnest::Cor::Grid
