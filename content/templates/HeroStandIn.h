#pragma once
// The hero until the hero's own components exist: a fighter of the player's side that
// stands where it is put, takes blows and falls.

#include "battle/FighterReactions.h"
#include "battle/HeroLocomotion.h"
#include "content/Assets.h"
#include "platform/scene/Scene.h"

namespace Content {

class HeroStandInMovement final : public Quillnest::Cor::Units::HeroLocomotion {};

class HeroStandInFight final : public Quillnest::Cor::Units::FighterReactions {
public:
    Kind FighterKind() const override { return Kind::Hero; }
    void DamageImpact() override {}
    void Die() override;
};

// The object named "Hero".
Platform::Template HeroStandIn(const Assets& assets);

} // namespace Content
