/*
 * Reads the hero's stats through one helper that loads the saved values first, so the start order
 * of components does not matter. Start pushes health and power out, while the getters answer on
 * request and give 0 without stats.
 */
#include "hero/PlayerStat.h"

namespace Quillnest::Cor::Player {

HeroStats* PlayerStat::Stats() const {
    HeroStats* stats = _heroStats.Get();
    // A reader may start before the stats themselves; they load for whoever asks first.
    if (stats) stats->EnsureLoaded();
    return stats;
}

float PlayerStat::SetLevel() const {
    const HeroStats* stats = Stats();
    return stats ? stats->HeroLevel() : 0.0f;
}

float PlayerStat::SetSpell() const {
    const HeroStats* stats = Stats();
    return stats ? stats->HeroSpell() : 0.0f;
}

float PlayerStat::SetHealth() const {
    const HeroStats* stats = Stats();
    return stats ? stats->HeroHealth() : 0.0f;
}

void PlayerStat::Start() {
    const HeroStats* stats = Stats();
    // Without stats, the hit points and weapon power stay as they are.
    if (!stats) return;
    if (Units::HeathUnit* health = _health.Get()) health->SetHealth(stats->HeroHealth());
    if (Weapons::Weapon* weapon = _weapon.Get()) weapon->SetPower(stats->HeroPower());
}

} // namespace Quillnest::Cor::Player
