#pragma once

#include "platform/scene/Component.h"
#include "shared/HeroType.h"

#include <string>

namespace Quillnest::Cor::Player {

// One hero's saved stats, under five keys that end in `idHero`. The hero's store figure and
// its battle template each carry one with the same identifier, so both read the same values.
class HeroStats final : public Platform::Component {
public:
    std::string idHero;
    Helpers::HeroType _heroType = Helpers::HeroType::Kinght;
    float _heroLvl = 1.0f;
    float _heroSpellAmmount = 10.0f;
    float _heroHealthAmmount = 100.0f;
    float _heroPower = 10.0f;
    int _heroLvlProgress = 0;

    Helpers::HeroType Type() const { return _heroType; }
    float HeroLevel() const { return _heroLvl; }
    float HeroSpell() const { return _heroSpellAmmount; }
    float HeroHealth() const { return _heroHealthAmmount; }
    float HeroPower() const { return _heroPower; }
    int HeroProgress() const { return _heroLvlProgress; }

    // One step toward the next level: every fifth step raises the level by one.
    void UpgradeLvl();
    // Each replaces its stat with `number`.
    void UpgradeSpell(float number);
    void UpgradeHealth(float number);
    void UpgradePower(float number);

    // The saved values replace the scene's, once: at this component's start, or earlier when
    // a reader on the same object starts first and asks for them.
    void EnsureLoaded();
    // One line for the diagnostic log.
    std::string Describe() const;

    void Start() override { EnsureLoaded(); }

private:
    void Save();
    bool loaded_ = false;
};

} // namespace Quillnest::Cor::Player
