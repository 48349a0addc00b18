/*
 * Describes a soldier's state on the grid and the pointer and trigger events that drive it. The
 * cell handle records the current claim and has to agree with the cell's own occupant handle. A
 * merge does not raise the level in place: it destroys two soldiers and has GridController spawn
 * one from another prefab.
 */
#pragma once

#include "platform/view/Animator.h"
#include "platform/view/Camera.h"
#include "platform/view/Rendering.h"
#include "shared/UnitType.h"

#include <string>
#include <vector>

namespace Quillnest::Cor::Grid {

class GridController;
class GridPlatform;

// A soldier standing on the grid: picked up, dragged, moved between cells and merged.
class GridUnit final : public Platform::Component {
public:
    std::vector<Platform::Handle<Platform::SkinnedMeshRenderer>> skinnedMeshRenderer;
    std::vector<Platform::Handle<Platform::MeshRenderer>> meshRenderer;
    Helpers::UnitType _unitType = Helpers::UnitType::UnitLvl_1;
    // Moved back to startPosUnit's position once a released soldier has landed.
    Platform::Handle<Platform::GameObject> unitTransform;
    Platform::Handle<Platform::GameObject> startPosUnit;
    Platform::Handle<Platform::GameObject> unitCanvas;
    Platform::Handle<Platform::Animator> _animUnit;
    std::string nameIdleAnim = "Idle";
    // Set by a merge and not cleared, as the soldier is destroyed right after.
    bool isMegreUnit = false;
    // Pointer minus soldier in screen space, taken at the press; z holds the negated depth.
    glm::vec3 positionOffset{0.0f};
    Platform::Handle<Platform::Camera> _camera;
    Platform::Handle<GridPlatform> _gridPlatform;
    Platform::Handle<GridController> _gridController;

    Helpers::UnitType Type() const { return _unitType; }
    void SelectedGridPlatform(GridPlatform* gridPlatform);
    void DestroyedUnit();
    void ToBattle();

    void Start() override;
    void OnPointerDown(const Platform::PointerEvent& e) override;
    void OnPointerDrag(const Platform::PointerEvent& e) override;
    void OnPointerUp(const Platform::PointerEvent& e) override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerStay(Platform::Collider& other) override;

private:
    glm::vec3 GetMousePosition() const;
    void ReturnPostition();
    void MoveToBattle();
    void SetOutline(float width);
};

} // namespace Quillnest::Cor::Grid
