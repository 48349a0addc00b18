/*
 * Turns the scene tuning into a table of save keys, each with its type and allowed range. Small
 * helpers build the common rules; the fixed keys get one row each, while roster slots, heroes and
 * their upgrade buttons add rows in loops. Several ranges come from the tuning, so a change there,
 * such as one more upgrade step, moves the limits without an edit here.
 */
#include "flow/SavedProgress.h"

#include "flow/LocationSpawner.h"
#include "shared/SaveKeys.h"
#include "shared/UnitType.h"

#include <algorithm>
#include <limits>

namespace Quillnest::Cor {

namespace {

using Platform::SaveKeyRule;
using Platform::SaveType;

// A double holds every 32-bit integer exactly, so this limit is not rounded.
constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();

SaveKeyRule Bool() {
    return {SaveType::Bool};
}
SaveKeyRule Int(double min, double max) {
    return {SaveType::Int, min, max};
}

// The lowest to the highest of a stat's start value and the values its upgrade steps set.
SaveKeyRule Stat(float start, const SavedUpgradeTuning& upgrade) {
    // Searches the whole list because steps need not rise: a start of 10 with steps 12, 9 and 15
    // gives 9 to 15. An empty list has no element to read, so the start value alone is allowed.
    const auto [low, high] = std::minmax_element(upgrade.stats.begin(), upgrade.stats.end());
    if (low == upgrade.stats.end()) return {SaveType::Float, start, start};
    return {SaveType::Float, std::min(start, *low), std::max(start, *high)};
}

} // namespace

Platform::SaveKeyTable SavedProgressKeys(const SavedProgressTuning& tuning) {
    Platform::SaveKeyTable table;
    table.Add(SaveKeys::IsFirtLoad, Bool());
    table.Add(SaveKeys::AmmountMoney, Int(0, kIntMax));
    table.Add(SaveKeys::AmmountCrystall, Int(0, kIntMax));
    table.Add(SaveKeys::IndexPrice, Int(0, kIntMax));
    for (int slot = 0; slot < tuning.rosterSlots; ++slot)
        table.Add(SaveKeys::RosterSlot(slot), {SaveType::UnitType, 0, Helpers::kMaxUnitLevel});
    table.Add(SaveKeys::NumberArmyLevel, Int(0, tuning.armyLevels - 1));
    table.Add(SaveKeys::IndexLocation, Int(0, LocationSpawner::kLastIndex));
    table.Add(SaveKeys::IndexHero, Int(0, static_cast<double>(tuning.heroes.size()) - 1));
    for (const SavedHeroTuning& hero : tuning.heroes) {
        table.Add(SaveKeys::IsOpenSkin(hero.idHero), Bool());
        // The steps of the three upgrades add up: 5, 5 and 6 make 16, and 16 / 5 drops the
        // remainder, so a hero starting at level 1 may reach level 4.
        int steps = 0;
        for (const SavedUpgradeTuning* upgrade :
             {&hero.spellUpgrade, &hero.healthUpgrade, &hero.powerUpgrade}) {
            const int count = static_cast<int>(upgrade->stats.size());
            table.Add(SaveKeys::IndexLvl(upgrade->idButton), Int(0, count));
            steps += count;
        }
        // Every upgrade is a step of progress, and every fifth step a level.
        table.Add(SaveKeys::HeroLvl(hero.idHero),
                  {SaveType::Float, hero.level, hero.level + steps / 5, true});
        table.Add(SaveKeys::HeroSpellAmmount(hero.idHero), Stat(hero.spell, hero.spellUpgrade));
        table.Add(SaveKeys::HeroHealthAmmount(hero.idHero), Stat(hero.health, hero.healthUpgrade));
        table.Add(SaveKeys::HeroPower(hero.idHero), Stat(hero.power, hero.powerUpgrade));
        table.Add(SaveKeys::HeroLvlProgress(hero.idHero), Int(0, 4));
    }
    table.Add(SaveKeys::IsOffVibration, Bool());
    table.Add(SaveKeys::Sensetivety, {SaveType::Float, tuning.sensitivityMin, tuning.sensitivityMax});
    table.Add(SaveKeys::IsOffSound, Bool());
    return table;
}

} // namespace Quillnest::Cor
