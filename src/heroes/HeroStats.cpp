/*
 * Keeps a hero's stats in memory as the working copy, loaded once and written back in full after
 * each upgrade. EnsureLoaded must run before the first upgrade: Save writes all five values, so it
 * would otherwise replace the saved ones with the scene's.
 */
#include "heroes/HeroStats.h"

#include "platform/core/Text.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/SceneHost.h"
#include "shared/SaveKeys.h"

namespace Quillnest::Cor::Player {

void HeroStats::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    Platform::SaveStore& store = engine().save();
    // Each load passes the current member as the fallback, so a key never saved keeps the scene's
    // value.
    _heroLvl = store.LoadFloat(SaveKeys::HeroLvl(idHero), _heroLvl);
    _heroSpellAmmount = store.LoadFloat(SaveKeys::HeroSpellAmmount(idHero), _heroSpellAmmount);
    _heroHealthAmmount = store.LoadFloat(SaveKeys::HeroHealthAmmount(idHero), _heroHealthAmmount);
    _heroPower = store.LoadFloat(SaveKeys::HeroPower(idHero), _heroPower);
    _heroLvlProgress = store.LoadInt(SaveKeys::HeroLvlProgress(idHero), _heroLvlProgress);
}

void HeroStats::UpgradeLvl() {
    ++_heroLvlProgress;
    // At level 1 with progress 4, the next step makes 5, which resets progress to 0 and gives
    // level 2.
    if (_heroLvlProgress > 4) {
        _heroLvlProgress = 0;
        _heroLvl += 1.0f;
    }
    Save();
}

// SpellButton uses this stat as its recharge time in seconds, so a smaller number means a shorter
// wait.
void HeroStats::UpgradeSpell(float number) {
    _heroSpellAmmount = number;
    Save();
}

void HeroStats::UpgradeHealth(float number) {
    _heroHealthAmmount = number;
    Save();
}

void HeroStats::UpgradePower(float number) {
    _heroPower = number;
    Save();
}

void HeroStats::Save() {
    Platform::SaveStore& store = engine().save();
    Platform::SaveGroup group(store); // the five keys of a hero are one commit
    store.SaveFloat(SaveKeys::HeroLvl(idHero), _heroLvl);
    store.SaveFloat(SaveKeys::HeroSpellAmmount(idHero), _heroSpellAmmount);
    store.SaveFloat(SaveKeys::HeroHealthAmmount(idHero), _heroHealthAmmount);
    store.SaveFloat(SaveKeys::HeroPower(idHero), _heroPower);
    store.SaveInt(SaveKeys::HeroLvlProgress(idHero), _heroLvlProgress);
}

// Does not load anything itself; before EnsureLoaded it would describe the scene's values.
std::string HeroStats::Describe() const {
    using Platform::FormatFloat;
    return "HeroStats " + idHero + " level " + FormatFloat(_heroLvl) + " progress " +
           std::to_string(_heroLvlProgress) + " spell " + FormatFloat(_heroSpellAmmount) + " health " +
           FormatFloat(_heroHealthAmmount) + " power " + FormatFloat(_heroPower);
}

} // namespace Quillnest::Cor::Player
