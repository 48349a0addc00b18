#pragma once

#include "platform/ui/Ui.h"

#include <string>

namespace Quillnest::Cor {

namespace Player {
class PlayerFight;
}

// The hero blocks exactly while this button is held; the button shrinks and changes its
// picture meanwhile.
class BlockButton final : public Platform::Component {
public:
    Platform::Handle<Platform::UiImage> imgButton;
    std::string standartButtonSprite;
    std::string selectedButtonSprite;
    Platform::Handle<Player::PlayerFight> _playerFight;

    void OnPointerDown();
    void OnPointerUp();

    // Hears the press and release of the button on its own object.
    void Awake() override;
    void Start() override;
};

} // namespace Quillnest::Cor
