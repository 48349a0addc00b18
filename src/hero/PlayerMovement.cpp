/*
 * Turns the forward stick and jump request into animator parameters and body velocity. Start
 * registers with the behaviour manager, and LocalFixedUpdate then sets the speed before it looks
 * at the jump, so the jump test reads the speed parameter just written. Both collision callbacks
 * and the running jump share the capsule's friction.
 */
#include "hero/PlayerMovement.h"

#include "hero/BasicBehaviour.h"
#include "hero/HeroNames.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace Quillnest::Cor::Player {

namespace {
constexpr float kGravity = 9.81f; // the physics world's pull, m/s² downward
} // namespace

void PlayerMovement::Start() {
    jumpBool = Platform::Animator::ParameterId(HeroNames::Jump);
    groundedBool = Platform::Animator::ParameterId(HeroNames::Grounded);
    BasicBehaviour* manager = behaviourManager.Get();
    if (!manager) return;
    if (Platform::Animator* anim = manager->GetAnim()) anim->SetBool(groundedBool, true);
    manager->SubscribeBehaviour(*this);
    manager->RegisterDefaultBehaviour(behaviourCode);
    speedSeeker = runSpeed;
}

void PlayerMovement::LocalFixedUpdate() {
    BasicBehaviour* manager = behaviourManager.Get();
    if (!manager) return;
    MovementManagement(manager->GetV());
    JumpManagement();
}

// Dereferences the manager unchecked, so it relies on the null test in LocalFixedUpdate, as
// JumpManagement does.
void PlayerMovement::MovementManagement(float vertical) {
    BasicBehaviour& manager = *behaviourManager;
    if (manager.isLock) {
        speed = 0.0f;
        return;
    }
    Platform::Rigidbody* body = manager.GetRigidBody();
    Platform::Animator* anim = manager.GetAnim();
    if (manager.IsGrounded()) {
        if (body) body->SetUseGravity(true);
    } else if (body && anim && !anim->GetBool(jumpBool) && body->velocity().y > 0.0f) {
        // Do not take off at the top of a slope.
        const glm::vec3 v = body->velocity();
        body->SetVelocity({v.x, 0.0f, v.z});
    }

    // Keeps the seeker between walkSpeed and runSpeed. With the default run speed of 1.0, a push
    // of -0.5 gives a speed of 0.5, because the sign is dropped below.
    if (speedSeeker < walkSpeed)
        speedSeeker = walkSpeed;
    else if (speedSeeker > runSpeed)
        speedSeeker = runSpeed;
    // Only the forward push counts: a stick held straight sideways gives no speed.
    speed = std::min(std::abs(vertical), 1.0f) * speedSeeker;
    // Sprinting replaces the stick's result instead of scaling it.
    if (manager.IsSprinting()) speed = sprintSpeed;
    if (anim) anim->SetFloat(speedFloat, speed, speedDampTime, time().deltaTime);
}

void PlayerMovement::JumpManagement() {
    BasicBehaviour& manager = *behaviourManager;
    Platform::Animator* anim = manager.GetAnim();
    if (!jump || !anim || anim->GetBool(jumpBool) || !manager.IsGrounded()) return;
    manager.LockTempBehaviour(behaviourCode);
    // The parameter doubles as the flag for a jump in progress: it blocks a second start and stops
    // MovementManagement from cancelling the upward velocity.
    anim->SetBool(jumpBool, true);
    // At a speed parameter of 0.1 or less only the animation jumps; the body gets no push.
    if (anim->GetFloat(speedFloat) <= 0.1f) return;
    SetFriction(0.0f);
    if (Platform::Rigidbody* body = manager.GetRigidBody()) {
        const glm::vec3 v = body->velocity();
        body->SetVelocity({v.x, 0.0f, v.z});
        // The launch speed for a height h is sqrt(2gh): for 1.5 m, sqrt(29.43), about 5.4 m/s.
        // Vertical velocity was cleared first so that it cannot add to this.
        body->AddVelocityChange({0.0f, std::sqrt(2.0f * kGravity * jumpHeight), 0.0f});
    }
}

void PlayerMovement::SetFriction(float friction) {
    if (auto* capsule = GetComponent<Platform::CapsuleCollider>()) capsule->SetFriction(friction);
}

void PlayerMovement::OnCollisionStay(const Platform::Collision& collision) {
    BasicBehaviour* manager = behaviourManager.Get();
    // A wall or a steep face, not the ground: slide along it rather than stick.
    if (manager && manager->IsCurrentBehaviour(behaviourCode) && collision.normal.y <= 0.1f)
        SetFriction(0.0f);
}

// The end of any contact restores the grip, even if another wall still touches; the next
// OnCollisionStay for that wall removes it again.
void PlayerMovement::OnCollisionExit(const Platform::Collision&) {
    SetFriction(0.6f);
}

} // namespace Quillnest::Cor::Player
