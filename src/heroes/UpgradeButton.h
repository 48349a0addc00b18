#pragma once

#include "heroes/HeroButton.h"
#include "heroes/PlayerHeroes.h"
#include "platform/ui/Ui.h"
#include "shared/HeroType.h"

#include <string>
#include <vector>

namespace Quillnest::Cor {

// One upgradable stat of one hero in the store: each purchase costs the next price in
// crystals and sets the stat to the next value of its list, until the list is used up. Which
// stat it upgrades is decided by the action its click is wired to.
class UpgradeButton final : public Platform::Component {
public:
    std::string idButton;
    Helpers::HeroType _heroType = Helpers::HeroType::Kinght;
    Platform::Handle<Platform::GameObject> openButton;  // the next step is affordable
    Platform::Handle<Platform::GameObject> closeButton; // it is not
    Platform::Handle<Platform::GameObject> maxbutton;   // every step is bought
    Platform::Handle<Platform::PunchTween> punchButton;
    Platform::Handle<Platform::UiText> textPrice;
    Platform::Handle<Platform::UiText> textLvl; // the number of the next step
    Platform::Handle<Platform::GameObject> imgCrystall;
    std::vector<int> price;   // of each step
    std::vector<float> stats; // the value each step sets; its length is the number of steps
    int indexLvl = 0;         // steps bought so far
    Platform::Handle<Player::PlayerHeroes> _playerHeroes;
    Platform::Handle<HeroButton> _heroButton;

    void SpellUpgrade() { Upgrade(&Player::PlayerHeroes::SpellUp); }
    void HealthUpgrade() { Upgrade(&Player::PlayerHeroes::HealthUp); }
    void PowerUpgrade() { Upgrade(&Player::PlayerHeroes::PowerUp); }

    void Start() override;
    void FixedUpdate() override { CheckButton(); }

private:
    using StatUp = void (Player::PlayerHeroes::*)(Helpers::HeroType, float);
    void Upgrade(StatUp statUp);
    // A step is left while both lists reach past the steps bought.
    bool IsStepLeft() const;
    void CheckButton();
    void ShowPrice();
    void ShowLvl();
    void Load();
    void Save();
};

} // namespace Quillnest::Cor
