/*
 * Awake looks up the animator and body on the same object, and FixedUpdate replaces the body's x
 * and z velocity unless either is absent or the body is kinematic.
 */
#include "hero/HeroRootMotion.h"
#include "platform/scene/GameObject.h"

namespace Quillnest::Cor::Player {

void HeroRootMotion::Awake() {
    anim_ = GetComponent<Platform::Animator>();
    body_ = GetComponent<Platform::Rigidbody>();
}

void HeroRootMotion::FixedUpdate() {
    const Platform::Animator* anim = anim_.Get();
    Platform::Rigidbody* body = body_.Get();
    if (!anim || !body || body->isKinematic) return;
    const glm::vec3 root = anim->rootVelocity();
    const glm::vec3 current = body->velocity();
    body->SetVelocity({root.x, current.y, root.z});
}

} // namespace Quillnest::Cor::Player
