#pragma once

#include "platform/ui/Ui.h"

#include <string>

namespace Quillnest::Cor {

namespace Player {
class PlayerFight;
class PlayerStat;
} // namespace Player

// Fills its charge bar over the hero's spell recharge time, shows the charged picture when
// full, and casts the spell when clicked while full.
class SpellButton final : public Platform::Component {
public:
    Platform::Handle<Platform::UiImage> buttonImg;
    std::string standart;
    std::string spell;
    Platform::Handle<Platform::UiSlider> sliderSpell;
    float dilay = 10.0f;
    float timeToSpell = 0.0f;
    bool canSpell = false;
    Platform::Handle<Player::PlayerFight> _playerFight;
    Platform::Handle<Player::PlayerStat> _playerStat;

    // The button's click action.
    void CastSpell();

    void Start() override;
    void Update() override;
};

} // namespace Quillnest::Cor
