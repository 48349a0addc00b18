/*
 * Finds a hero's stats by type, upgrades them and updates the display. Every lookup goes through
 * First, which makes sure the saved values are loaded before anything reads or changes them.
 */
#include "heroes/PlayerHeroes.h"

#include "platform/core/Text.h"
#include "platform/scene/SceneHost.h"

namespace Quillnest::Cor::Player {

// The first entry of the type wins, and empty handles are skipped; null means no match.
HeroStats* PlayerHeroes::First(Helpers::HeroType heroType) const {
    for (const auto& stats : heroStats) {
        HeroStats* s = stats.Get();
        if (!s || s->Type() != heroType) continue;
        // A figure hidden before its first frame has not started yet: without its saved values
        // it would show, and then save, the scene's.
        s->EnsureLoaded();
        return s;
    }
    return nullptr;
}

void PlayerHeroes::SetHeroProgress(Helpers::HeroType heroType) {
    if (Platform::UiSlider* bar = progress.Get()) {
        bar->minValue = 0.0f;
        // UpgradeLvl leaves progress between 0 and 4, so it fills the bar to 4/5 at most before
        // the level rises.
        bar->maxValue = 5.0f;
    }
    HeroStats* stats = First(heroType);
    if (!stats) return;
    if (Platform::UiSlider* bar = progress.Get()) bar->SetValue(static_cast<float>(stats->HeroProgress()));
    if (Platform::UiText* text = textLvl.Get()) text->text = Platform::FormatFloat(stats->HeroLevel());
    engine().log().Write(stats->Describe());
}

void PlayerHeroes::LvlUp(Helpers::HeroType heroType) {
    // The upgrade comes before the redraw, so a fifth step shows the new level with an empty bar.
    if (HeroStats* stats = First(heroType)) stats->UpgradeLvl();
    SetHeroProgress(heroType);
}

// The bar and level text do not show this stat, nor health or power, so these upgrades need no
// redraw.
void PlayerHeroes::SpellUp(Helpers::HeroType heroType, float ammount) {
    if (HeroStats* stats = First(heroType)) stats->UpgradeSpell(ammount);
    PlayEffect();
}

void PlayerHeroes::HealthUp(Helpers::HeroType heroType, float ammount) {
    if (HeroStats* stats = First(heroType)) stats->UpgradeHealth(ammount);
    PlayEffect();
}

void PlayerHeroes::PowerUp(Helpers::HeroType heroType, float ammount) {
    if (HeroStats* stats = First(heroType)) stats->UpgradePower(ammount);
    PlayEffect();
}

void PlayerHeroes::PlayEffect() {
    if (Platform::ParticleSystem* e = effect.Get()) e->Play();
}

} // namespace Quillnest::Cor::Player
