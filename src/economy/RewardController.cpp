/*
 * Adds the outcome's reward to the amounts, then pays them out on a claim through four sequences
 * timed against one another. Two fill the coin and crystal lists, a third sends off what the lists
 * hold after 1.3 seconds, and the last leaves the scene at 2.7. The wallet is credited by the
 * landing coins, not here.
 */
#include "economy/RewardController.h"

#include "flow/BattleOutcome.h"
#include "shared/SceneIndex.h"

#include <string>

namespace Quillnest::Cor::Money {

namespace {
void Show(const Platform::Handle<Platform::UiText>& label, int amount) {
    if (label) label->text = std::to_string(amount);
}
} // namespace

void RewardController::Start() {
    BattleOutcome::Current.With(*this, [this](BattleOutcome& battle) {
        battle.LoseEvent().AddListener(*this, [this] { LoseReward(); });
        battle.WinEvent().AddListener(*this, [this] { WinReward(); });
    });
}

// Adds to the amounts instead of setting them, so one already there stays in the total.
void RewardController::LoseReward() {
    rewardAmountMoney += minimalMoney;
    rewardAmmountCrystall += minimalCrystall;
    Show(textLoseRewardMoney, rewardAmountMoney);
    Show(textLoseRewardCrystall, rewardAmmountCrystall);
}

void RewardController::WinReward() {
    rewardAmountMoney += maxMoney;
    rewardAmmountCrystall += maxCrystall;
    Show(textWinRewardMoney, rewardAmountMoney);
    Show(textWinRewardCrystall, rewardAmmountCrystall);
}

void RewardController::ClaimReward() {
    if (isClaim) return;
    isClaim = true;
    StartSequence(IE_CrystallSpawn());
    StartSequence(IE_CoinSpawn());
    StartSequence(IE_Reward());
    StartSequence(IE_Claim());
}

Platform::Sequence RewardController::IE_CrystallSpawn() {
    return Spawn(prefabCrystall, crystallPoints, rewardAmmountCrystall, crystalls);
}

Platform::Sequence RewardController::IE_CoinSpawn() {
    return Spawn(prefabCoin, coinPoints, rewardAmountMoney, coins);
}

// Pays in whole coins: an amount of 60 runs i through 0, 25 and 50 and makes three, worth 75. The
// sequence keeps its reference parameters across the waits, so callers must pass members, not
// locals. The wide counter cannot overflow on the last step near the int limit.
Platform::Sequence RewardController::Spawn(const Platform::Template& prefab,
                                           const std::vector<Platform::Handle<Platform::GameObject>>& points,
                                           int amount, std::vector<Platform::Handle<Coin>>& spawned) {
    size_t d = 0;
    // One coin every kSpawnInterval from the first, at any frame rate.
    const double begin = time().time;
    for (long long i = 0; i < amount; i += Coin::kValue) {
        // Past the last point (or at one that is gone) no more coins appear.
        if (d >= points.size() || !points[d] || !prefab) co_return;
        Platform::GameObject& point = *points[d];
        Platform::GameObject& made =
            scene().Instantiate(prefab, point.transform.position(), point.transform.rotation());
        made.SetParent(&point, true);
        scene().tweens().Scale(made, made.transform.localScale(), kGrow).From(0.0f);
        spawned.push_back(made.GetComponent<Coin>());
        ++d;
        co_await Platform::WaitUntil(begin + kSpawnInterval * static_cast<double>(d));
    }
}

// One coin is due every 0.05 seconds, so about 26 of each kind are out by the fly-out if there are
// points enough. The row restarts for the coins, so both runs begin at the same pitch.
Platform::Sequence RewardController::IE_Reward() {
    co_await Platform::Wait(kFlyOut);
    // Walked once: what spawns after this stays where it appeared and pays nothing.
    int row = 0;
    if (crystallPoint)
        for (const auto& crystall : crystalls)
            if (Coin* c = crystall.Get()) c->ToTarget(crystallPoint->transform, row++);
    row = 0;
    if (moneyPoint)
        for (const auto& coin : coins)
            if (Coin* c = coin.Get()) c->ToTarget(moneyPoint->transform, row++);
}

// The coins leave at 1.3 seconds and land at 2.1, so waiting until 2.7 lets them pay before the
// scene goes.
Platform::Sequence RewardController::IE_Claim() {
    co_await Platform::Wait(kLeave);
    if (LoaderScene* loader = _loaderScene.Get())
        loader->LoadScene(SceneIndex::Main);
    else
        engine().LoadScene(SceneIndex::Main);
}

} // namespace Quillnest::Cor::Money
