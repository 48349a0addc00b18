/*
 * Decides the next single input in camp or in its store, reading the scene, the wallet and the
 * save afresh on each call. Next handles an open store first; otherwise it tries a merge, a
 * soldier purchase and a visit to the store, and starts the battle when none of these applies.
 * CrystalPurchase decides both whether the store is opened and what is pressed inside it, so the
 * two agree. Report describes the same camp for the battle's report line. The plan stores no
 * progress of its own, so the caller must wait out each step's pause before asking again.
 */
#include "app/CampPlan.h"

#include "app/PlayerInputs.h"
#include "economy/Wallet.h"
#include "grid/GridController.h"
#include "grid/GridPlatform.h"
#include "grid/UnitsButton.h"
#include "heroes/Hero.h"
#include "heroes/HeroButton.h"
#include "heroes/HeroSelection.h"
#include "heroes/UpgradeButton.h"
#include "shared/SaveKeys.h"
#include "shared/SceneNames.h"

#include <algorithm>
#include <array>

namespace App {

namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;

namespace {

// Long enough for a drag to be seen, and for the merged soldier to land before the next one.
constexpr double kDragSeconds = 0.35;
constexpr double kAfterDrag = 0.6;
constexpr double kAfterClick = 0.25;
// The store's and the menu's panels appear a second after the switch.
constexpr double kAfterStoreSwitch = 1.2;
// Crystals are kept for the next hero while it is at most this many wins away.
constexpr int kWinsToSaveFor = 2;
// Soldiers of this level are not paired, so the merge search ends one level below it.
constexpr int kTopLevel = 9;

bool Visible(Platform::Scene& scene, const std::string& name) {
    Platform::GameObject* object = scene.Find(name);
    return object && object->activeInHierarchy();
}

int Level(Cor::Helpers::UnitType type) {
    return static_cast<int>(type); // NullUnit is 0, UnitLvl_N is N
}

CampPlan::Step Input(ScriptEvent input, double pause, bool startsBattle = false) {
    return {std::move(input), pause, startsBattle};
}

std::vector<Cor::Grid::GridPlatform*> Cells(Platform::Scene& scene) {
    std::vector<Cor::Grid::GridPlatform*> cells;
    if (auto* grid = scene.FindObjectOfType<Cor::Grid::GridController>())
        for (const auto& handle : grid->gridPlatforms)
            if (auto* cell = handle.Get()) cells.push_back(cell);
    return cells;
}

// The pair to merge next: the lowest level that two soldiers share, in cell order.
std::optional<std::pair<int, int>> MergePair(const std::vector<Cor::Grid::GridPlatform*>& cells) {
    // Starts at 1 so that an empty cell's level 0 never makes a pair.
    for (int level = 1; level < kTopLevel; ++level) {
        int first = -1;
        for (const auto* cell : cells) {
            if (!cell->IsFullPlatform() || !cell->PlatformUnit() || Level(cell->Type()) != level) continue;
            if (first < 0) {
                first = cell->IdPlatform();
                continue;
            }
            // The later cell comes first in the pair. With levels 2, 1, 1, 2 in cells 0 to 3 the
            // result is (2, 1); the two level-2 soldiers wait for a later call.
            return std::make_pair(cell->IdPlatform(), first);
        }
    }
    return std::nullopt;
}

// Searches inactive objects too, because the store's buttons are also needed while the store is
// closed.
Cor::UpgradeButton* Upgrade(Platform::Scene& scene, const std::string& name) {
    Platform::GameObject* object = scene.FindIncludingInactive(name);
    return object ? object->GetComponent<Cor::UpgradeButton>() : nullptr;
}

// The number of steps bought is also the index of the next one. With three stats and three prices,
// 2 bought leaves the step at index 2, and 3 bought leaves none.
bool StepLeft(const Cor::UpgradeButton& b, int bought) {
    return bought >= 0 && static_cast<size_t>(bought) < b.stats.size() &&
           static_cast<size_t>(bought) < b.price.size();
}

int SelectedHero() {
    const auto* selection = Cor::Player::HeroSelection::Current.Get();
    return selection ? selection->IndexHero() : 0;
}

// The store's hero buttons in hero order, shown or not.
std::vector<Cor::HeroButton*> HeroButtons(Platform::Scene& scene) {
    std::vector<Cor::HeroButton*> buttons;
    // Stops at the first index without a button, so the buttons must be numbered from 0 without
    // gaps.
    for (int i = 0;; ++i) {
        Platform::GameObject* object = scene.FindIncludingInactive(Names::HeroButton(i));
        auto* button = object ? object->GetComponent<Cor::HeroButton>() : nullptr;
        if (!button) return buttons;
        buttons.push_back(button);
    }
}

} // namespace

bool CampPlan::Owned(const Cor::HeroButton& button) const {
    // The button's own flag is only the default for a key the save does not hold.
    return save_.LoadBool(Cor::SaveKeys::IsOpenSkin(button.id), button.isOpenSkin);
}

int CampPlan::StepsBought(const Cor::UpgradeButton& button) const {
    return save_.LoadInt(Cor::SaveKeys::IndexLvl(button.idButton), button.indexLvl);
}

std::optional<CampPlan::Purchase> CampPlan::CrystalPurchase(Platform::Scene& scene) const {
    const auto* wallet = Cor::Money::Wallet::Instance.Get();
    if (!wallet) return std::nullopt;
    const int crystals = wallet->Crystall();
    // A better hero first: the next one not owned, bought once affordable, saved for while near.
    for (const auto* button : HeroButtons(scene)) {
        // Only the first hero not yet owned is weighed: it is bought, saved for, or passed over in
        // favour of upgrades.
        if (Owned(*button)) continue;
        if (crystals >= button->price)
            return Purchase{button->indexSkin, Names::HeroButton(button->indexSkin)};
        // Returning nothing holds back upgrades too. At a price of 500 with 420 crystals, 80 are
        // short: wins that pay 50 cover that in two, so the crystals are kept, while wins that pay
        // 30 do not, and upgrades are considered.
        if (button->price - crystals <= kWinsToSaveFor * winCrystals_) return std::nullopt;
        break;
    }
    // Then the selected hero's cheapest upgrade, power before health before spell at a tie.
    const int hero = SelectedHero();
    std::optional<Purchase> best;
    int bestPrice = 0;
    for (const std::string& name :
         {Names::PowerUpgrade(hero), Names::HealthUpgrade(hero), Names::SpellUpgrade(hero)}) {
        const Cor::UpgradeButton* b = Upgrade(scene, name);
        const int bought = b ? StepsBought(*b) : 0;
        if (!b || !StepLeft(*b, bought)) continue;
        const int price = b->price[static_cast<size_t>(bought)];
        // The strict comparison keeps the earlier name at equal prices, so the order of the list
        // above settles ties.
        if (price <= crystals && (!best || price < bestPrice)) {
            best = Purchase{hero, name};
            bestPrice = price;
        }
    }
    return best;
}

std::optional<CampPlan::Step> CampPlan::Next(Platform::Scene& scene) const {
    if (Visible(scene, Names::StoreCloseButton)) {
        // In the store: show the hero whose button is next, press it, and leave when done.
        const std::optional<Purchase> purchase = CrystalPurchase(scene);
        // This also closes the store after the last purchase, since each call works the purchase
        // out again.
        if (!purchase) return Input(Inputs::Click(Names::StoreCloseButton), kAfterStoreSwitch);
        const auto* showcase = scene.FindObjectOfType<Cor::Hero>();
        // Moves on by one hero per call until the showcase matches; the purchase is pressed only
        // then.
        if (showcase && showcase->index != purchase->hero && Visible(scene, Names::HeroNextButton))
            return Input(Inputs::Click(Names::HeroNextButton), kAfterClick);
        if (!Visible(scene, purchase->button)) return std::nullopt;
        return Input(Inputs::Click(purchase->button), kAfterClick);
    }
    // A hidden battle button is taken as a screen still changing, so no input is given.
    if (!Visible(scene, Names::BattleButton)) return std::nullopt;

    const std::vector<Cor::Grid::GridPlatform*> cells = Cells(scene);
    // Merging goes before buying because it frees a cell, which a full grid needs before it can
    // take another soldier.
    if (const auto pair = MergePair(cells))
        return Input(Inputs::Drag(pair->first, pair->second, kDragSeconds), kAfterDrag);

    const auto* buy = scene.FindObjectOfType<Cor::UnitsButton>();
    const auto* grid = scene.FindObjectOfType<Cor::Grid::GridController>();
    const auto* wallet = Cor::Money::Wallet::Instance.Get();
    if (buy && grid && wallet && !grid->IsFullGrid() && wallet->Money() >= buy->CurrentPrice() &&
        Visible(scene, Names::BuyButton))
        return Input(Inputs::Click(Names::BuyButton), kAfterClick);

    // The store is opened only if there is something to buy; otherwise the next call would close
    // it again and the plan would go round in circles.
    if (CrystalPurchase(scene) && Visible(scene, Names::StoreOpenButton))
        return Input(Inputs::Click(Names::StoreOpenButton), kAfterStoreSwitch);

    // Reached when nothing is left to merge or buy. The flag tells the caller to record the camp
    // before the click is played.
    return Input(Inputs::Click(Names::BattleButton), 0.0, true);
}

CampReport CampPlan::Report(Platform::Scene& scene) const {
    CampReport report;
    for (const auto* cell : Cells(scene))
        if (cell->IsFullPlatform() && Level(cell->Type()) > 0) report.army.push_back(Level(cell->Type()));
    // An ascending sort over reverse iterators leaves the levels descending: 1, 3, 2 becomes 3, 2,
    // 1.
    std::sort(report.army.rbegin(), report.army.rend());
    const int hero = SelectedHero();
    for (const auto* button : HeroButtons(scene))
        if (button->indexSkin == hero) report.hero = button->id;
    // Both arrays must keep the same order, as they are matched by index. A missing button leaves
    // its count at 0.
    const std::array<int*, 3> steps{&report.spellSteps, &report.healthSteps, &report.powerSteps};
    const std::array<std::string, 3> names{Names::SpellUpgrade(hero), Names::HealthUpgrade(hero),
                                           Names::PowerUpgrade(hero)};
    for (size_t i = 0; i < steps.size(); ++i)
        if (const auto* b = Upgrade(scene, names[i])) *steps[i] = StepsBought(*b);
    return report;
}

} // namespace App
