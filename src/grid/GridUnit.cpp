/*
 * Carries a soldier through press, drag, release, merge and the march to battle. A press lifts it
 * and highlights cells of the same type; during a drag, trigger contacts move its claim to empty
 * cells or merge it with a matching occupant. Release puts it down on the cell it holds at that
 * moment, which may differ from where it began. A merge replaces both soldiers with a newly
 * spawned one and saves the grid.
 */
#include "grid/GridUnit.h"

#include "grid/GridController.h"
#include "grid/GridPlatform.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "shared/SceneNames.h"
#include "shared/SoundNames.h"

#include <cmath>

namespace Quillnest::Cor::Grid {

namespace {
constexpr const char* kOutline = "_OutlineWidth";

// The merge chime rises a whole tone with each level made: level 2 sounds as written.
float MergePitch(Helpers::UnitType merged) {
    // Two level 1 soldiers make level 2 and a pitch of 2^0 = 1; two level 2 soldiers make level 3
    // and 2^(1/6), about 1.12.
    const int made = static_cast<int>(merged) + 1;
    return std::exp2(static_cast<float>(made - 2) / 6.0f);
}

GridPlatform* CellOf(Platform::Collider& other) {
    if (other.gameObject().tag != SceneNames::GridTrigger) return nullptr;
    return other.GetComponent<GridPlatform>();
}
} // namespace

void GridUnit::SelectedGridPlatform(GridPlatform* gridPlatform) {
    _gridPlatform = gridPlatform;
}

void GridUnit::Start() {
    _gridController = scene().FindObjectOfType<GridController>();
    if (Platform::GameObject* mainCamera = scene().Find(SceneNames::MainCamera))
        _camera = mainCamera->GetComponent<Platform::Camera>();
    if (_animUnit) _animUnit->SetBool(nameIdleAnim, true);
}

glm::vec3 GridUnit::GetMousePosition() const {
    return _camera ? _camera->WorldToScreenPoint(transform().position()) : glm::vec3(0.0f);
}

void GridUnit::SetOutline(float width) {
    for (auto& r : skinnedMeshRenderer)
        if (r) r->material().SetFloat(kOutline, width);
    for (auto& r : meshRenderer)
        if (r) r->material().SetFloat(kOutline, width);
}

void GridUnit::OnPointerDown(const Platform::PointerEvent& e) {
    // Remembers where the pointer took hold, so the soldier does not jump to it. With the soldier
    // at screen (300, 200, 12) and the pointer at (310, 205), the offset is (10, 5, -12); the drag
    // subtracts it, which restores both the grip and the depth of 12.
    positionOffset = glm::vec3(e.position, 0.0f) - GetMousePosition();
    scene().tweens().MoveY(gameObject(), transform().position().y + 1.0f, 0.5f);
    SetOutline(2.0f);
    if (_gridController) _gridController->SearchUnits(_gridPlatform.Get(), _unitType, true);
    if (_animUnit) _animUnit->SetBool("PickUp", true);
    engine().sound().Play(SoundNames::PickUp);
}

void GridUnit::OnPointerDrag(const Platform::PointerEvent& e) {
    if (!_camera) return;
    const float y = transform().position().y;
    const glm::vec3 world = _camera->ScreenToWorldPoint(glm::vec3(e.position, 0.0f) - positionOffset);
    // Height is left to the lift tween; a drag changes just x and z.
    transform().SetPosition({world.x, y, world.z});
}

void GridUnit::OnPointerUp(const Platform::PointerEvent&) {
    SetOutline(0.0f);
    if (_gridController) _gridController->SearchUnits(_gridPlatform.Get(), _unitType, false);
    if (_animUnit) _animUnit->SetBool("PickUp", false);
    ReturnPostition();
    engine().sound().Play(SoundNames::Drop);
}

void GridUnit::ReturnPostition() {
    GridPlatform* cell = _gridPlatform.Get();
    if (!cell) return;
    const glm::vec3 spawn = cell->PointSpawn().position();
    const glm::vec3 here = transform().position();
    transform().SetPosition({spawn.x, here.y, spawn.z});
    Platform::Handle<GridUnit> self(this);
    scene().tweens().MoveY(gameObject(), spawn.y, 0.5f).OnComplete([self] {
        if (self && self->unitTransform && self->startPosUnit)
            self->unitTransform->transform.SetPosition(self->startPosUnit->transform.position());
    });
}

void GridUnit::OnTriggerEnter(Platform::Collider& other) {
    GridPlatform* target = CellOf(other);
    if (!target) return;
    // An empty cell carries NullUnit and so fails the type test; the flag stops a soldier that has
    // already merged from merging again.
    if (target->Type() != _unitType || target->PlatformUnit() == this || isMegreUnit) return;
    // Two soldiers of the top level have no level above them: the merge is refused and
    // the held soldier settles back on release.
    if (_unitType == Helpers::UnitType::UnitLvl_9) return;
    // Both slots of the merge reach the disk together: no soldier made or lost by a kill.
    Platform::SaveGroup group(engine().save());
    // The partner goes first: its DestroyedUnit empties the target cell, and if run after the
    // spawn it would wipe the new soldier's entry instead.
    if (GridUnit* partner = target->PlatformUnit()) partner->DestroyedUnit();
    if (_gridController) {
        _gridController->SearchUnits(_gridPlatform.Get(), _unitType, false);
        _gridController->NextUnitSpawn(*target, _unitType);
    }
    isMegreUnit = true;
    DestroyedUnit();
    // Saved after both old soldiers have left their cells, so the roster gets the new soldier and
    // one emptied slot.
    if (_gridController) _gridController->SaveUnitFormation();
    engine().sound().Play(SoundNames::Merge, {1.0f, MergePitch(_unitType)});
}

void GridUnit::OnTriggerStay(Platform::Collider& other) {
    GridPlatform* cell = CellOf(other);
    // Occupied cells are skipped, so release puts the soldier on the last empty cell it claimed.
    if (!cell || cell->IsFullPlatform() || cell == _gridPlatform.Get()) return;
    if (GridPlatform* old = _gridPlatform.Get()) old->RemoveGridUnit();
    _gridPlatform = cell;
    cell->AddUnit(*this);
}

void GridUnit::DestroyedUnit() {
    if (GridPlatform* cell = _gridPlatform.Get()) {
        // SearchUnits skips empty cells, so a highlight left on here would not be cleared by it
        // later.
        cell->ChangePlatfrom(false);
        cell->RemoveGridUnit();
    }
    scene().Destroy(gameObject());
}

void GridUnit::ToBattle() {
    // Without this, a soldier running across empty cells could claim them before the delayed save.
    if (auto* collider = GetComponent<Platform::Collider>()) collider->SetEnabled(false);
    if (unitCanvas) unitCanvas->SetActive(false);
    Platform::Handle<GridUnit> self(this);
    scene().tweens().Rotate(gameObject(), {0.0f, 180.0f, 0.0f}, 0.5f).OnComplete([self] {
        if (self) self->MoveToBattle();
    });
}

void GridUnit::MoveToBattle() {
    scene().tweens().MoveZ(gameObject(), 28.0f, 9.0f);
    if (_animUnit) _animUnit->SetTrigger("Run");
}

} // namespace Quillnest::Cor::Grid
