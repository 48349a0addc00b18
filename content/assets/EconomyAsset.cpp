/*
 * Reads the starting balances and the price list, which must hold at least one price.
 */
#include "content/assets/EconomyAsset.h"

#include "content/assets/AssetJson.h"

#include <algorithm>
#include <limits>

namespace Content {

EconomyAsset ReadEconomyAsset(const AssetJson& json) {
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    EconomyAsset economy;
    economy.startMoney = json.Int(json.root(), "startMoney", 0, kMaxInt);
    economy.startCrystals = json.Int(json.root(), "startCrystals", 0, kMaxInt);
    const auto& prices = json.Array(json.root(), "prices", 1, 10000);
    int previous = 0;
    for (size_t i = 0; i < prices.size(); ++i) {
        const std::string where = "prices[" + std::to_string(i) + "]";
        // Each price is the lower limit of the next, and the first must be at least 1. So 10, 10,
        // 15 passes, while 10, 8 fails at prices[1].
        const int price = json.IntValue(prices[i], std::max(previous, 1), kMaxInt, where);
        economy.prices.push_back(price);
        previous = price;
    }
    return economy;
}

} // namespace Content
