#pragma once

#include "platform/view/Animator.h"

#include <string>

namespace Quillnest::Cor {

// Drives one hero figure of the store: its display pose, its unlock animation when the hero is
// bought, and its run when it leaves for battle.
class Setuper final : public Platform::Component {
public:
    Platform::Handle<Platform::Animator> anim;
    std::string animNameIdle; // the bool that holds the display pose
    std::string animOpenHero; // the trigger of the unlock animation

    void Setup();
    void OpenHero();
    void Run();

    void Start() override { Setup(); }
};

} // namespace Quillnest::Cor
