#pragma once

#include "heroes/HeroStats.h"
#include "platform/ui/Ui.h"
#include "platform/view/Rendering.h"

#include <vector>

namespace Quillnest::Cor::Player {

// The main scene's front for the hero store: applies upgrades to the right hero's stats by
// type, plays the upgrade effect and shows the shown hero's level and progress. Each
// operation addresses the first stats in `heroStats` of the given type.
class PlayerHeroes final : public Platform::Component {
public:
    std::vector<Platform::Handle<HeroStats>> heroStats;
    Platform::Handle<Platform::ParticleSystem> effect;
    Platform::Handle<Platform::UiSlider> progress;
    Platform::Handle<Platform::UiText> textLvl;

    void SetHeroProgress(Helpers::HeroType heroType);
    void LvlUp(Helpers::HeroType heroType);
    void SpellUp(Helpers::HeroType heroType, float ammount);
    void HealthUp(Helpers::HeroType heroType, float ammount);
    void PowerUp(Helpers::HeroType heroType, float ammount);

private:
    HeroStats* First(Helpers::HeroType heroType) const;
    void PlayEffect();
};

} // namespace Quillnest::Cor::Player
