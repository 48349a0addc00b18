/*
 * Sells soldiers at a price derived from indexPrice, the number that is saved between sessions.
 * Start restores it and shows the price, and every physics step compares the wallet with that
 * price to switch the open and closed pictures. A purchase checks money and grid space before it
 * changes anything, then pays, places the soldier, advances the index and saves.
 */
#include "grid/UnitsButton.h"

#include "economy/Wallet.h"
#include "grid/GridController.h"
#include "platform/scene/Scene.h"
#include "shared/SaveKeys.h"
#include "shared/SoundNames.h"

#include <algorithm>
#include <limits>

namespace Quillnest::Cor {

using Money::Wallet;

int UnitsButton::CurrentPrice() const {
    if (price.empty()) return 0;
    const long long last = static_cast<long long>(price.size()) - 1;
    // A negative index reads the first price.
    if (indexPrice <= last) return price[static_cast<size_t>(std::max(indexPrice, 0))];
    const long long step = price.size() >= 2 ? price[price.size() - 1] - price[price.size() - 2] : 0;
    // With prices 10, 20, 35 and indexPrice 4, last is 2 and step is 15, so the price is 35 + 15 *
    // 2 = 65. A single-entry list has step 0 and stays flat.
    const long long beyond = price.back() + step * (indexPrice - last);
    return static_cast<int>(std::clamp<long long>(beyond, 0, std::numeric_limits<int>::max()));
}

void UnitsButton::Start() {
    Load();
    ShowPrice();
}

void UnitsButton::CheckButton() {
    const Wallet* wallet = Wallet::Instance.For(*this);
    if (!wallet) return;
    const bool affordable = wallet->Money() >= CurrentPrice();
    if (openButton) openButton->SetActive(affordable);
    if (closeButton) closeButton->SetActive(!affordable);
}

void UnitsButton::BuyUnit() {
    if (punchButton) punchButton->Restart();
    Wallet* wallet = Wallet::Instance.For(*this);
    if (!wallet || wallet->Money() < CurrentPrice()) return;
    if (!_gridController || _gridController->IsFullGrid()) return;
    // The price, the soldier and the index reach the disk together or not at all.
    Platform::SaveGroup group(engine().save());
    // Paid before indexPrice moves, since CurrentPrice would otherwise already charge the next
    // price.
    wallet->MoneyMinus(CurrentPrice());
    _gridController->SetNewUnit();
    if (indexPrice < std::numeric_limits<int>::max()) ++indexPrice; // the last price then holds
    ShowPrice();
    Save();
    _gridController->SaveUnitFormation();
    engine().sound().Play(SoundNames::Buy);
}

void UnitsButton::ShowPrice() {
    if (textPrice) textPrice->text = std::to_string(CurrentPrice());
}

void UnitsButton::Load() {
    const int loaded = engine().save().LoadInt(SaveKeys::IndexPrice, indexPrice);
    if (loaded < 0) {
        engine().Warn("saved value " + std::string(SaveKeys::IndexPrice) + " = " + std::to_string(loaded) +
                      " is below zero; the price list starts from the scene value");
        return;
    }
    indexPrice = loaded;
}

void UnitsButton::Save() {
    engine().save().SaveInt(SaveKeys::IndexPrice, indexPrice);
}

} // namespace Quillnest::Cor
