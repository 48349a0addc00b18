#pragma once

#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"

namespace Quillnest::Cor::Player {

// Moves the hero's simulated body by its animator's root motion: every physics step the
// locomotion's velocity becomes the body's horizontal velocity, and gravity keeps the rest.
// The hero's movement behaviour only sets the speed parameter that the locomotion reads.
class HeroRootMotion final : public Platform::Component {
public:
    void Awake() override;
    void FixedUpdate() override;

private:
    Platform::Handle<Platform::Animator> anim_;
    Platform::Handle<Platform::Rigidbody> body_;
};

} // namespace Quillnest::Cor::Player
