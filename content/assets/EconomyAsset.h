#pragma once
// economy.json: the balances of a fresh install and the soldier prices.

#include <vector>

namespace Content {

class AssetJson;

struct EconomyAsset {
    static constexpr const char* kFile = "economy.json";
    int startMoney = 0;
    int startCrystals = 0;
    std::vector<int> prices; // by purchase, never falling
};

EconomyAsset ReadEconomyAsset(const AssetJson& json);

} // namespace Content
