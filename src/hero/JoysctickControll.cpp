/*
 * Passes the joystick to the BasicBehaviour found in the scene; without one, no link is made.
 */
#include "hero/JoysctickControll.h"

#include "hero/BasicBehaviour.h"
#include "platform/scene/Scene.h"

namespace Quillnest::Cor {

void JoysctickControll::Start() {
    _basicBehaviour = scene().FindObjectOfType<Player::BasicBehaviour>();
    if (Player::BasicBehaviour* manager = _basicBehaviour.Get())
        manager->SetControllJoystick(movementJoystick.Get());
}

} // namespace Quillnest::Cor
