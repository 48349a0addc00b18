#pragma once

#include "platform/ui/Ui.h"

namespace Quillnest::Cor {

namespace Player {
class BasicBehaviour;
}

// Links the battle screen's movement joystick to the hero's behaviour manager, once, when
// the scene starts.
class JoysctickControll final : public Platform::Component {
public:
    Platform::Handle<Platform::Joystick> movementJoystick;
    Platform::Handle<Player::BasicBehaviour> _basicBehaviour;

    void Start() override;
};

} // namespace Quillnest::Cor
