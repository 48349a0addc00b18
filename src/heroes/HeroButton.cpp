/*
 * Loads ownership at Start, then derives the button's look from ownership and the shared selection
 * on every physics step. Selecting one hero therefore updates the other buttons without any call
 * between them. BuyHero either buys and selects, or just selects an owned hero.
 */
#include "heroes/HeroButton.h"

#include "economy/Wallet.h"
#include "heroes/HeroSelection.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/Scene.h"
#include "shared/SaveKeys.h"
#include "shared/SoundNames.h"

namespace Quillnest::Cor {

using Money::Wallet;
using Player::HeroSelection;

void HeroButton::Start() {
    // The scene's value is the fallback, so a hero marked as owned there needs no saved entry.
    isOpenSkin = engine().save().LoadBool(SaveKeys::IsOpenSkin(id), isOpenSkin);
    if (textPrice) textPrice->text = std::to_string(price);
}

void HeroButton::CheckButton() {
    const HeroSelection* selection = HeroSelection::Current.For(*this);
    // Selection counts only for an owned hero, which keeps exactly one of the three looks active.
    const bool selected = isOpenSkin && selection && selection->IndexHero() == indexSkin;
    if (priceButton) priceButton->SetActive(!isOpenSkin);
    if (openButton) openButton->SetActive(isOpenSkin && !selected);
    if (selectedButton) selectedButton->SetActive(selected);
}

void HeroButton::BuyHero() {
    if (punchButton) punchButton->Restart();
    HeroSelection* selection = HeroSelection::Current.For(*this);
    if (!isOpenSkin) {
        Wallet* wallet = Wallet::Instance.For(*this);
        // A balance equal to the price is enough; a refusal changes nothing.
        if (!wallet || wallet->Crystall() < price) return;
        // The crystals, the selection and the ownership reach the disk together or not at all.
        Platform::SaveGroup group(engine().save());
        wallet->CrystallMinus(price);
        if (selection) selection->SetIndeHero(indexSkin);
        if (setuper) setuper->OpenHero();
        // Must precede CheckButton and Save, which both read it.
        isOpenSkin = true;
        CheckButton();
        Save();
        engine().sound().Play(SoundNames::Buy);
        return;
    }
    if (selection && selection->IndexHero() != indexSkin) {
        selection->SetIndeHero(indexSkin);
        CheckButton();
    }
}

void HeroButton::Save() {
    engine().save().SaveBool(SaveKeys::IsOpenSkin(id), isOpenSkin);
}

} // namespace Quillnest::Cor
