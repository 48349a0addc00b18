/*
 * Holds one cell's occupancy and the scene objects it works with. GridController queries it for
 * free cells, merge partners and save data, while GridUnit claims and releases it. The soldier
 * keeps its own handle back to the cell, so a move has to update both sides.
 */
#pragma once

#include "platform/scene/GameObject.h"
#include "platform/view/Rendering.h"
#include "shared/UnitType.h"

namespace Quillnest::Cor::Grid {

class GridUnit;

// One cell of the merge grid; holds at most one soldier.
class GridPlatform final : public Platform::Component {
public:
    // The roster slot this cell is loaded from and saved to; two cells sharing it would overwrite
    // each other.
    int indexPlatform = 0;
    Helpers::UnitType _unitType = Helpers::UnitType::NullUnit;
    Platform::Handle<Platform::GameObject> pointSpawn;
    Platform::Handle<Platform::GameObject> platform;
    Platform::Handle<Platform::MeshRenderer> meshRenderer;
    Platform::MaterialRef standartMat;
    Platform::MaterialRef selectedMat;
    bool isFullPlatform = false;
    Platform::Handle<GridUnit> _gridUnit;

    int IdPlatform() const { return indexPlatform; }
    bool IsFullPlatform() const { return isFullPlatform; }
    // Falls back to the cell's own transform when no spawn point is set.
    Platform::Transform& PointSpawn() const { return pointSpawn ? pointSpawn->transform : transform(); }
    Helpers::UnitType Type() const { return _unitType; }
    GridUnit* PlatformUnit() const { return _gridUnit.Get(); }
    void AddUnit(GridUnit& gridUnit);
    void RemoveGridUnit();
    void ChangePlatfrom(bool isChange);

    void Start() override;
    void FixedUpdate() override;

private:
    void GridUnitsToBattle();
};

} // namespace Quillnest::Cor::Grid
