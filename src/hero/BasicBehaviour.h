#pragma once

#include "platform/physics/Collider.h"
#include "platform/ui/Ui.h"
#include "platform/view/Animator.h"

#include <glm/glm.hpp>
#include <vector>

namespace Quillnest::Cor::Player {

class GenericBehaviour;
class ThirdPersonOrbitCamBasic;

// The hero's behaviour manager: reads the movement joystick (or the keyboard) into two axes,
// runs the current movement behaviour on every physics step and after every frame, keeps the
// animator's direction and grounded parameters, widens the camera after a long forward run and
// keeps the hero facing the camera's aim. It holds the hero still until the battle begins and
// again once it is decided.
class BasicBehaviour final : public Platform::Component {
public:
    Platform::Handle<Platform::Joystick> _joystick;
    Platform::Handle<Platform::GameObject> playerCamera;
    Platform::Handle<ThirdPersonOrbitCamBasic> camScript;
    float turnSmoothing = 0.06f;
    float runFov = 70.0f;
    float sprintFOV = 100.0f;
    float timeRun = 0.0f;
    float timeSprint = 1.5f;
    float h = 0.0f;
    float v = 0.0f;
    int currentBehaviour = 0;
    int defaultBehaviour = 0;
    int behaviourLocked = 0;
    glm::vec3 lastDirection{0.0f};
    Platform::Handle<Platform::Animator> anim;
    bool sprint = false;
    bool changedFOV = false;
    bool isLock = false;
    int hFloat = 0;
    int vFloat = 0;
    std::vector<Platform::Handle<GenericBehaviour>> behaviours;
    std::vector<Platform::Handle<GenericBehaviour>> overridingBehaviours;
    Platform::Handle<Platform::Rigidbody> rBody;
    int groundedBool = 0;
    glm::vec3 colExtents{0.0f};
    bool isEditor = false;
    Platform::Handle<Platform::GameObject> point;

    float GetH() const { return h; }
    float GetV() const { return v; }
    ThirdPersonOrbitCamBasic* GetCamScript() const { return camScript.Get(); }
    Platform::Rigidbody* GetRigidBody() const { return rBody.Get(); }
    Platform::Animator* GetAnim() const { return anim.Get(); }
    int GetDefaultBehaviour() const { return defaultBehaviour; }

    void PlayerStart();
    void PlayerStop();
    void PlayerWin();
    void SetControllJoystick(Platform::Joystick* joystick) { _joystick = joystick; }

    // No duplicate check: a behaviour subscribed twice runs twice.
    void SubscribeBehaviour(GenericBehaviour& behaviour);
    void RegisterDefaultBehaviour(int behaviourCode);
    void RegisterBehaviour(int behaviourCode);
    void UnregisterBehaviour(int behaviourCode);
    bool OverrideWithBehaviour(GenericBehaviour& behaviour);
    bool RevokeOverridingBehaviour(GenericBehaviour& behaviour);
    bool IsOverriding(const GenericBehaviour* behaviour = nullptr) const;
    bool IsCurrentBehaviour(int behaviourCode) const { return currentBehaviour == behaviourCode; }
    bool GetTempLockStatus(int behaviourCode = 0) const;
    void LockTempBehaviour(int behaviourCode);
    void UnlockTempBehaviour(int behaviourCode);

    bool CanSprint() const;
    bool IsHorizontalMoving() const { return h != 0.0f; }
    bool IsMoving() const { return h != 0.0f || v != 0.0f; }
    virtual bool IsSprinting() const { return sprint && IsMoving() && CanSprint(); }
    bool IsGrounded() const;

    glm::vec3 GetLastDirection() const { return lastDirection; }
    void SetLastDirection(const glm::vec3& direction) { lastDirection = direction; }
    void Repositioning();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    // Runs `step` on the behaviours of this moment: the current one, or the overriding ones.
    // True when a current behaviour ran.
    template <class Step> bool RunBehaviours(Step step);
    std::uint32_t groundMask_ = ~0u;
};

} // namespace Quillnest::Cor::Player
