/*
 * Sells the steps of one hero stat and keeps the button's look in line with the wallet. Start
 * restores the number of steps bought before the labels are drawn from it. CheckButton then picks
 * the open, closed or maxed look on every physics step, while Upgrade checks the price and the
 * hero again for itself before it takes crystals.
 */
#include "heroes/UpgradeButton.h"

#include "economy/Wallet.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/Scene.h"
#include "shared/SaveKeys.h"
#include "shared/SoundNames.h"

#include <algorithm>

namespace Quillnest::Cor {

using Money::Wallet;

// The shorter list decides: 5 stats with 4 prices give 4 steps.
bool UpgradeButton::IsStepLeft() const {
    const size_t steps = std::min(stats.size(), price.size());
    return indexLvl >= 0 && static_cast<size_t>(indexLvl) < steps;
}

void UpgradeButton::Start() {
    Load();
    ShowPrice();
    ShowLvl();
}

void UpgradeButton::CheckButton() {
    const bool stepLeft = IsStepLeft();
    bool affordable = false;
    if (stepLeft) {
        const Wallet* wallet = Wallet::Instance.For(*this);
        // Without a wallet the button keeps its present look.
        if (!wallet) return;
        affordable = wallet->Crystall() >= price[static_cast<size_t>(indexLvl)];
    }
    if (openButton) openButton->SetActive(stepLeft && affordable);
    if (closeButton) closeButton->SetActive(stepLeft && !affordable);
    if (maxbutton) maxbutton->SetActive(!stepLeft);
    if (!stepLeft) {
        if (imgCrystall) imgCrystall->SetActive(false);
        if (textPrice) textPrice->gameObject().SetActive(false);
    }
}

void UpgradeButton::Upgrade(StatUp statUp) {
    if (punchButton) punchButton->Restart();
    if (!IsStepLeft() || !_heroButton || !_heroButton->IsOpenHero()) return;
    Wallet* wallet = Wallet::Instance.For(*this);
    // With prices 50 and 80 and no step bought, this pays 50 and applies stats[0]; indexLvl then
    // becomes 1, and the labels show 80 and level 2.
    const size_t step = static_cast<size_t>(indexLvl);
    if (!wallet || wallet->Crystall() < price[step]) return;
    // The crystals, the hero's stats and the step reach the disk together or not at all.
    Platform::SaveGroup group(engine().save());
    wallet->CrystallMinus(price[step]);
    if (Player::PlayerHeroes* heroes = _playerHeroes.Get()) {
        (heroes->*statUp)(_heroType, stats[step]);
        heroes->LvlUp(_heroType);
    }
    ++indexLvl;
    ShowPrice();
    ShowLvl();
    // The group lives until the method returns, so this write still belongs to it.
    Save();
    engine().sound().Play(SoundNames::Buy);
}

void UpgradeButton::ShowPrice() {
    if (textPrice && IsStepLeft()) textPrice->text = std::to_string(price[static_cast<size_t>(indexLvl)]);
}

void UpgradeButton::ShowLvl() {
    if (textLvl) textLvl->text = std::to_string(indexLvl + 1);
}

void UpgradeButton::Load() {
    const std::string key = SaveKeys::IndexLvl(idButton);
    const int loaded = engine().save().LoadInt(key, indexLvl);
    const int steps = static_cast<int>(stats.size());
    // A value equal to steps is valid and means all are bought. With 5 steps, 7 becomes 5 and -2
    // becomes 0.
    if (loaded >= 0 && loaded <= steps) {
        indexLvl = loaded;
        return;
    }
    // A damaged save. Past the end counts as every step bought: starting over would sell
    // stat values below the ones the hero already has.
    indexLvl = loaded < 0 ? 0 : steps;
    engine().Warn("saved value " + key + " = " + std::to_string(loaded) + " is outside 0 to " +
                  std::to_string(steps) + "; the button continues from step " + std::to_string(indexLvl));
}

void UpgradeButton::Save() {
    engine().save().SaveInt(SaveKeys::IndexLvl(idButton), indexLvl);
}

} // namespace Quillnest::Cor
