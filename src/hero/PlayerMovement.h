#pragma once

#include "hero/GenericBehaviour.h"

namespace Quillnest::Cor::Player {

// The hero's one movement behaviour. Every physics step it turns the forward push of the
// movement joystick into the animator's speed (the locomotion's root motion then moves the
// hero), keeps the hero on the ground at the top of slopes and lets it slide along walls.
class PlayerMovement final : public GenericBehaviour {
public:
    static constexpr int kBehaviourCode = 1;

    float walkSpeed = 0.15f;
    float runSpeed = 1.0f;
    float sprintSpeed = 2.0f;
    float speedDampTime = 0.1f;
    float jumpHeight = 1.5f;
    float speed = 0.0f;
    float speedSeeker = 0.0f;
    int jumpBool = 0;
    int groundedBool = 0;
    bool jump = false;

    PlayerMovement() : GenericBehaviour(kBehaviourCode) {}

    void Start() override;
    void LocalFixedUpdate() override;
    void OnCollisionStay(const Platform::Collision& collision) override;
    void OnCollisionExit(const Platform::Collision& collision) override;

private:
    void MovementManagement(float vertical);
    void JumpManagement();
    void SetFriction(float friction);
};

} // namespace Quillnest::Cor::Player
