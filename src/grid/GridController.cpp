/*
 * Keeps the grid and the saved roster in step. Awake loads the roster and Start spawns a soldier
 * for each stored level, so the load has to come first; new and merged soldiers later go through
 * the same SpawnUnit. A save walks the cells and copies each one's type into the roster slot with
 * the cell's id. At battle start that save is delayed; a direct call to SaveUnitFormation writes
 * at once.
 */
#include "grid/GridController.h"

#include "flow/MainController.h"
#include "grid/GridPlatform.h"
#include "grid/GridUnit.h"
#include "platform/scene/Scene.h"

namespace Quillnest::Cor::Grid {

using Helpers::UnitType;

void GridController::Awake() {
    if (_unitArmy) _unitArmy->LoadArmy();
}

void GridController::Start() {
    MainController::Instance.With(*this, [this](MainController& main) {
        main.OnReadyBattle.AddListener(*this, [this] { SaveGrid(); });
    });
    SetupGrid();
}

bool GridController::IsFullGrid() const {
    // Unset handles count as neither free nor full, so a grid without cells reports full.
    int free = 0;
    for (const auto& cell : gridPlatforms)
        if (cell && !cell->IsFullPlatform()) ++free;
    return free < 1;
}

void GridController::SetNewUnit() {
    if (GridPlatform* cell = RandomPlatform()) SpawnUnit(*cell, 0);
}

void GridController::SearchUnits(GridPlatform* gridPlatform, UnitType unitType, bool isOnSearch) {
    for (const auto& handle : gridPlatforms) {
        GridPlatform* cell = handle.Get();
        // The caller's own cell is left out, so the held soldier is not marked as its own partner.
        if (cell && cell->IsFullPlatform() && cell != gridPlatform && cell->Type() == unitType)
            cell->ChangePlatfrom(isOnSearch);
    }
}

void GridController::NextUnitSpawn(GridPlatform& gridPlatform, UnitType unitType) {
    // Prefabs start with level 1 at index 0, so passing the level itself picks the next one up:
    // two level 3 soldiers give index 3, the level 4 prefab.
    const int level = static_cast<int>(unitType);
    if (unitType == UnitType::NullUnit) {
        engine().log().Write("Null");
        return;
    }
    // The top level has nothing above it; merges of two of them are refused before this.
    if (level >= 1 && level < Helpers::kMaxUnitLevel) SpawnUnit(gridPlatform, level);
}

void GridController::FormationUnitSpawn(GridPlatform& gridPlatform, UnitType unitType) {
    const int level = static_cast<int>(unitType);
    // Here the stored level itself is wanted, so level 3 becomes index 2; an empty slot spawns
    // nothing.
    if (Helpers::IsUnitLevel(level)) SpawnUnit(gridPlatform, level - 1);
}

void GridController::SpawnUnit(GridPlatform& gridPlatform, int indexUnit) {
    if (indexUnit < 0 || static_cast<size_t>(indexUnit) >= prefabGridUnits.size()) return;
    const Platform::Transform& spawn = gridPlatform.PointSpawn();
    Platform::GameObject& object = scene().Instantiate(prefabGridUnits[static_cast<size_t>(indexUnit)],
                                                       spawn.position(), spawn.rotation());
    GridUnit* unit = object.GetComponent<GridUnit>();
    if (!unit) return;
    // Soldier and cell must point at each other: the soldier returns to its cell on release, and
    // the cell reports the type to a save.
    unit->SelectedGridPlatform(&gridPlatform);
    gridPlatform.AddUnit(*unit);
}

void GridController::SetupGrid() {
    if (!_unitArmy) return;
    for (size_t i = 0; i < gridPlatforms.size(); ++i)
        if (GridPlatform* cell = gridPlatforms[i].Get())
            FormationUnitSpawn(*cell, _unitArmy->GetUnitType(cell->IdPlatform()));
}

// Needs _unitArmy to be set, which SaveUnitFormation checks first.
void GridController::ChangeStatusPlatform(GridPlatform& gridPlatform) {
    _unitArmy->SetArmyUnit(gridPlatform.Type(), gridPlatform.IdPlatform());
}

void GridController::SaveGrid() {
    StartSequence(IE_WaitToSave());
}

Platform::Sequence GridController::IE_WaitToSave() {
    co_await Platform::Wait(2.8f);
    SaveUnitFormation();
}

void GridController::SaveUnitFormation() {
    if (!_unitArmy) return;
    Platform::SaveGroup group(engine().save()); // the whole grid is one commit
    for (size_t i = 0; i < gridPlatforms.size(); ++i)
        if (GridPlatform* cell = gridPlatforms[i].Get()) ChangeStatusPlatform(*cell);
}

GridPlatform* GridController::RandomPlatform() {
    std::vector<GridPlatform*> free;
    for (const auto& cell : gridPlatforms)
        if (cell && !cell->IsFullPlatform()) free.push_back(cell.Get());
    if (free.empty()) return nullptr;
    return free[static_cast<size_t>(engine().random().Range(0, static_cast<int>(free.size())))];
}

} // namespace Quillnest::Cor::Grid
