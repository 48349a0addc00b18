#pragma once

#include "heroes/PlayerHeroes.h"
#include "platform/view/Rendering.h"

#include <vector>

namespace Quillnest::Cor {

// The hero showcase of the main scene: shows one hero figure and its menu panel at a time,
// steps through the heroes while the store is open, and sends the selected hero's figure
// running off when a battle starts.
class Hero final : public Platform::Component {
public:
    std::vector<Platform::Handle<Platform::GameObject>> heroes; // the figures, by hero index
    std::vector<Platform::Handle<Platform::GameObject>> menu;   // their menu panels, by hero index
    Platform::Handle<Platform::GameObject> column;              // sinks when the hero departs
    Platform::Handle<Platform::ParticleSystem> effectColumn;
    Platform::Handle<Player::PlayerHeroes> _playerHeroes;
    int indexOpen = 0; // the selected hero
    int index = 0;     // the hero on display while browsing

    void SwitchHero();
    void BackSwitchHero();
    // Shows the selected hero and its menu again; the arrows go on from the hero last browsed.
    void HeroActive();

    void Start() override;
    void FixedUpdate() override { indexOpen = SelectedIndex(); }

private:
    void SetHero(int numberHero);
    void SetMenu(int numberMenu);
    void HeroToBattle();
    // The selection as an index of `heroes`; a saved value outside it shows hero 0.
    int SelectedIndex();

    int warnedIndex_ = 0; // the last bad selection warned about, so a damaged save warns once
};

} // namespace Quillnest::Cor
