#pragma once

#include "battle/HeathUnit.h"
#include "battle/Weapon.h"
#include "heroes/HeroStats.h"

namespace Quillnest::Cor::Player {

// Hands the hero's saved stats to the battle: at the hero's start they become its hit points
// and its main weapon's power; the combat component and the spell button ask it for the rest.
class PlayerStat final : public Platform::Component {
public:
    Platform::Handle<Units::HeathUnit> _health;
    Platform::Handle<Weapons::Weapon> _weapon;
    Platform::Handle<HeroStats> _heroStats;

    // Despite their names these change nothing: they read the stats.
    float SetLevel() const;
    float SetSpell() const;
    float SetHealth() const;

    void Start() override;

private:
    HeroStats* Stats() const;
};

} // namespace Quillnest::Cor::Player
