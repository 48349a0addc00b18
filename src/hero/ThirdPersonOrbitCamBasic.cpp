/*
 * Orbits by turning stick input into angles, angles into a rotation, and eased offsets into a
 * position around the hero. Awake prepares the targets, Start finds the hero and subscribes to the
 * battle, and Update does the rest each frame. The offset and field of view setters move only
 * targets, which Update approaches gradually. After Lock, Update returns at once and the view
 * stays where it was.
 */
#include "hero/ThirdPersonOrbitCamBasic.h"

#include "battle/BattleController.h"
#include "hero/PlayerMovement.h"
#include "platform/scene/Scene.h"
#include "settings/SettingsController.h"

#include <algorithm>

namespace Quillnest::Cor::Player {

void ThirdPersonOrbitCamBasic::Awake() {
    cam = gameObject();
    camera_ = GetComponent<Platform::Camera>();
    // Smoothed and target values start equal, so the first frames do not glide in from zero.
    smoothPivotOffset = targetPivotOffset = pivotOffset;
    smoothCamOffset = targetCamOffset = camOffset;
    defaultFOV = targetFOV = camera_ ? camera_->fieldOfView : defaultFOV;
    targetMaxVerticalAngle = maxVerticalAngle;
    isCustomOffset = false;
}

void ThirdPersonOrbitCamBasic::Start() {
    if (PlayerMovement* hero = scene().FindObjectOfType<PlayerMovement>()) {
        player = hero->gameObject();
        const Platform::Transform& body = hero->transform();
        // This placement ignores the hero's heading; the first unlocked Update replaces it, using
        // the yaw taken below.
        transform().SetPosition(body.position() + pivotOffset + camOffset);
        transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        angleH = body.eulerAngles().y;
    }
    if (Settings::SettingsController* settings = Settings::SettingsController::Instance.For(*this))
        horizontalAimingSpeed = settings->sensetivety;
    if (BattleController* battle = BattleController::Instance.For(*this)) {
        battle->OnBattleStart.AddListener(*this, [this] { OpenCamCanvas(); });
        battle->OnBattleLose.AddListener(*this, [this] { Lock(); });
        battle->OnBattleWin.AddListener(*this, [this] { Lock(); });
    }
}

void ThirdPersonOrbitCamBasic::OpenCamCanvas() {
    if (Platform::GameObject* canvas = cameraCanvas.Get()) canvas->SetActive(true);
}

void ThirdPersonOrbitCamBasic::Lock() {
    isLock = true;
    targetFOV = defaultFOV;
    if (Platform::GameObject* canvas = cameraCanvas.Get()) canvas->SetActive(false);
}

void ThirdPersonOrbitCamBasic::SetTargetOffsets(const glm::vec3& newPivotOffset,
                                                const glm::vec3& newCamOffset) {
    targetPivotOffset = newPivotOffset;
    targetCamOffset = newCamOffset;
    isCustomOffset = true;
}

void ThirdPersonOrbitCamBasic::ResetTargetOffsets() {
    targetPivotOffset = pivotOffset;
    targetCamOffset = camOffset;
    isCustomOffset = false;
}

void ThirdPersonOrbitCamBasic::Update() {
    if (isLock) return;
    const float dt = time().deltaTime;
    // At the default speed of 6, a full push turns 60 * 6 = 360 degrees a second. The vertical
    // stick has no factor of 60 and tilts by 6.
    if (const Platform::Joystick* look = lookJoystick.Get(); look && look->isInput)
        angleH += std::clamp(look->Horizontal(), -1.0f, 1.0f) * 60.0f * horizontalAimingSpeed * dt;
    if (const Platform::Joystick* up = upJoystick.Get(); up && up->isInput)
        angleV += std::clamp(up->Vertical(), -1.0f, 1.0f) * verticalAimingSpeed * dt;
    // The pitch stays in a fixed band, whatever the vertical angle limits say.
    if (angleV >= 26.0f)
        angleV = 25.9f;
    else if (angleV < 2.2f)
        angleV = 2.1f;

    const glm::quat aim = Platform::EulerToQuat({angleV, angleH, 0.0f});
    transform().SetRotation(aim);

    // Closes a share dt of the gap, about 1/60 per frame at 60 fps; the clamp prevents overshoot
    // on frames longer than a second.
    if (camera_) camera_->fieldOfView += (targetFOV - camera_->fieldOfView) * std::clamp(dt, 0.0f, 1.0f);

    // A camera offset shorter than 0.2 counts as none, which puts the camera on the pivot.
    const glm::vec3 noCollisionOffset =
        glm::length(targetCamOffset) < 0.2f ? glm::vec3(0.0f) : targetCamOffset;
    // True only for a custom offset that was just cut to zero. For example, a length of 0.1 gives
    // 0 < 0.1 and the pivot returns to pivotOffset, while an exact zero gives 0 < 0 and keeps the
    // custom pivot.
    const bool customOffsetCollision =
        isCustomOffset && glm::length(noCollisionOffset) < glm::length(targetCamOffset);
    const float t = std::clamp(smooth * dt, 0.0f, 1.0f);
    smoothPivotOffset =
        glm::mix(smoothPivotOffset, customOffsetCollision ? pivotOffset : targetPivotOffset, t);
    smoothCamOffset =
        glm::mix(smoothCamOffset, customOffsetCollision ? glm::vec3(0.0f) : noCollisionOffset, t);

    // Both offsets turn with the aim, so the camera circles the hero. Without a hero it still
    // rotates but keeps its position.
    if (const Platform::GameObject* hero = player.Get())
        transform().SetPosition(hero->transform.position() + aim * smoothPivotOffset + aim * smoothCamOffset);
}

} // namespace Quillnest::Cor::Player
