#pragma once

#include "platform/scene/Component.h"

namespace Quillnest::Cor {

namespace Player {
class PlayerFight;
}

// Starts one attack per accepted click, then drops clicks for `dilayAttack` seconds.
class AttackButton final : public Platform::Component {
public:
    float dilayAttack = 0.5f;
    bool cantAttack = false;
    Platform::Handle<Player::PlayerFight> _playerFight;

    // The button's click action.
    void Attack();

    void Start() override;

private:
    Platform::Sequence IE_Dilay();
};

} // namespace Quillnest::Cor
