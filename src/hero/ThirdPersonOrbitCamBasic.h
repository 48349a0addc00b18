#pragma once

#include "platform/ui/Ui.h"
#include "platform/view/Camera.h"

#include <glm/glm.hpp>

namespace Quillnest::Cor::Player {

// The battle camera: orbits the hero under two joysticks within a fixed band of pitch,
// follows with a pivot and a camera offset, and eases its field of view toward a target.
// It shows the battle controls when the battle begins and locks once the battle is decided.
class ThirdPersonOrbitCamBasic final : public Platform::Component {
public:
    Platform::Handle<Platform::Joystick> lookJoystick;
    Platform::Handle<Platform::Joystick> upJoystick;
    glm::vec3 pivotOffset{0.0f, 1.7f, 0.0f};
    glm::vec3 camOffset{0.0f, 0.0f, -3.0f};
    float smooth = 10.0f;
    float horizontalAimingSpeed = 6.0f;
    float verticalAimingSpeed = 6.0f;
    float maxVerticalAngle = 30.0f;
    float minVerticalAngle = -60.0f;
    float angleH = 0.0f;
    float angleV = 0.0f;
    Platform::Handle<Platform::GameObject> cameraCanvas;
    Platform::Handle<Platform::GameObject> aimCam;
    Platform::Handle<Platform::GameObject> cam;
    glm::vec3 smoothPivotOffset{0.0f};
    glm::vec3 smoothCamOffset{0.0f};
    glm::vec3 targetPivotOffset{0.0f};
    glm::vec3 targetCamOffset{0.0f};
    float defaultFOV = 60.0f;
    float targetFOV = 60.0f;
    float targetMaxVerticalAngle = 30.0f;
    bool isCustomOffset = false;
    Platform::Handle<Platform::GameObject> player;
    bool isLock = false;

    float GetH() const { return angleH; }
    Platform::GameObject* Aim() const { return aimCam.Get(); }
    void OpenCamCanvas();
    void Lock();
    void SetTargetOffsets(const glm::vec3& newPivotOffset, const glm::vec3& newCamOffset);
    void ResetTargetOffsets();
    void SetXCamOffset(float x) { targetCamOffset.x = x; }
    void SetYCamOffset(float y) { targetCamOffset.y = y; }
    void ResetYCamOffset() { targetCamOffset.y = camOffset.y; }
    void SetFOV(float customFOV) { targetFOV = customFOV; }
    void ResetFOV() { targetFOV = defaultFOV; }
    void SetMaxVerticalAngle(float angle) { targetMaxVerticalAngle = angle; }
    void ResetMaxVerticalAngle() { targetMaxVerticalAngle = maxVerticalAngle; }
    // The camera makes no obstruction test: every position is a clear view.
    bool ViewingPosCheck(const glm::vec3&) const { return true; }
    bool ReverseViewingPosCheck(const glm::vec3&) const { return true; }
    bool DoubleViewingPosCheck(const glm::vec3&) const { return true; }
    float GetCurrentPivotMagnitude(const glm::vec3& finalPivotOffset) const {
        return glm::length(finalPivotOffset - smoothPivotOffset);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Platform::Camera* camera_ = nullptr; // on this object, so it lives as long as this component
};

} // namespace Quillnest::Cor::Player
