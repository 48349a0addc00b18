/*
 * Turns the press and release of a UI button into the start and end of the hero's block, with the
 * picture and size following. Awake attaches the two handlers, and Start finds the PlayerFight
 * they notify.
 */
#include "hero/BlockButton.h"

#include "hero/PlayerFight.h"
#include "platform/scene/Scene.h"

namespace Quillnest::Cor {

void BlockButton::Awake() {
    Platform::UiButton* button = GetComponent<Platform::UiButton>();
    if (!button) return;
    // The callbacks hold a handle instead of this, so a call after the component is gone finds
    // null.
    Platform::Handle<BlockButton> self(this);
    button->onPress.push_back([self] {
        if (BlockButton* b = self.Get(); b && b->IsActiveAndEnabled()) b->OnPointerDown();
    });
    button->onRelease.push_back([self] {
        // Release skips the active check, so a block begun before disabling can still end.
        if (BlockButton* b = self.Get()) b->OnPointerUp();
    });
}

void BlockButton::Start() {
    _playerFight = scene().FindObjectOfType<Player::PlayerFight>();
}

void BlockButton::OnPointerDown() {
    if (Player::PlayerFight* fight = _playerFight.Get()) fight->Block(true);
    if (Platform::UiImage* image = imgButton.Get()) image->sprite = selectedButtonSprite;
    scene().tweens().Scale(gameObject(), 1.8f, 0.5f);
}

void BlockButton::OnPointerUp() {
    if (Player::PlayerFight* fight = _playerFight.Get()) fight->Block(false);
    if (Platform::UiImage* image = imgButton.Get()) image->sprite = standartButtonSprite;
    scene().tweens().Scale(gameObject(), 2.11f, 0.5f);
}

} // namespace Quillnest::Cor
