/*
 * Tracks which soldier stands on a cell, marks the cell as a merge partner and sends its soldier
 * off when a battle starts. Occupant, type and full flag change together, because GridController
 * reads the flag and type without looking at the soldier. FixedUpdate resets them when the
 * soldier's handle has gone empty.
 */
#include "grid/GridPlatform.h"

#include "flow/MainController.h"
#include "grid/GridUnit.h"
#include "platform/scene/Scene.h"

namespace Quillnest::Cor::Grid {

void GridPlatform::AddUnit(GridUnit& gridUnit) {
    // A former occupant is overwritten without being told, so the cell must be empty before the
    // call.
    _gridUnit = &gridUnit;
    isFullPlatform = true;
    _unitType = gridUnit.Type();
}

void GridPlatform::RemoveGridUnit() {
    _gridUnit = nullptr;
    _unitType = Helpers::UnitType::NullUnit;
    isFullPlatform = false;
}

void GridPlatform::ChangePlatfrom(bool isChange) {
    if (!meshRenderer) return;
    const Platform::MaterialRef& material = isChange ? selectedMat : standartMat;
    if (material) meshRenderer->SetSharedMaterial(material);
}

void GridPlatform::Start() {
    MainController::Instance.With(*this, [this](MainController& main) {
        main.OnReadyBattle.AddListener(*this, [this] { GridUnitsToBattle(); });
    });
}

void GridPlatform::FixedUpdate() {
    // A soldier that vanished by other means leaves its cell empty.
    if (!_gridUnit) {
        _unitType = Helpers::UnitType::NullUnit;
        isFullPlatform = false;
    }
}

void GridPlatform::GridUnitsToBattle() {
    if (platform) scene().tweens().Scale(*platform, 0.0f, 0.5f);
    if (GridUnit* unit = _gridUnit.Get()) unit->ToBattle();
}

} // namespace Quillnest::Cor::Grid
