/*
 * Turns the JSON of the battle rewards into two checked records and converts their amounts into
 * counts of coins to spawn. ReadRewardsAsset takes both scenes through ReadSceneReward, which
 * checks the amounts one by one and then in pairs. CoinPoints and CrystallPoints work from the
 * stored amounts alone.
 */
#include "content/assets/RewardsAsset.h"

#include "content/assets/AssetJson.h"
#include "economy/Coin.h"

#include <algorithm>
#include <string>

namespace Content {

namespace {
// Rounds up to whole coins: with a coin worth 25, 25 gives 1, 26 gives (26 + 24) / 25 = 2, and
// zero or less gives 0.
int CoinsFor(int amount) {
    const int value = Quillnest::Cor::Money::Coin::kValue;
    return amount <= 0 ? 0 : (amount + value - 1) / value;
}

SceneReward ReadSceneReward(const AssetJson& json, const char* key) {
    const auto& at = json.Field(json.root(), key, key);
    if (!at.is_object()) json.Fail(key, "an object of the four amounts");
    // The prefix makes an error name the full path, such as battle.maxMoney.
    const std::string prefix = std::string(key) + ".";
    auto amount = [&](const char* field) {
        return json.Int(at, field, 0, RewardsAsset::kMaxAmount, prefix + field);
    };
    SceneReward r;
    r.minimalMoney = amount("minimalMoney");
    r.maxMoney = amount("maxMoney");
    r.minimalCrystall = amount("minimalCrystall");
    r.maxCrystall = amount("maxCrystall");
    // The minimal amounts pay a loss, the max a win: a loss never pays more.
    if (r.minimalMoney > r.maxMoney)
        json.Fail(prefix + "minimalMoney",
                  "at most " + prefix + "maxMoney (" + std::to_string(r.maxMoney) + ")");
    if (r.minimalCrystall > r.maxCrystall)
        json.Fail(prefix + "minimalCrystall",
                  "at most " + prefix + "maxCrystall (" + std::to_string(r.maxCrystall) + ")");
    return r;
}
} // namespace

int SceneReward::CoinPoints() const {
    return CoinsFor(std::max(minimalMoney, maxMoney));
}

int SceneReward::CrystallPoints() const {
    return CoinsFor(std::max(minimalCrystall, maxCrystall));
}

RewardsAsset ReadRewardsAsset(const AssetJson& json) {
    RewardsAsset rewards;
    rewards.tutorialBattle = ReadSceneReward(json, "tutorialBattle");
    rewards.battle = ReadSceneReward(json, "battle");
    return rewards;
}

} // namespace Content
