/*
 * Sends a coin to its balance and credits the wallet only when the flight completes, so a coin
 * destroyed on the way pays nothing.
 */
#include "economy/Coin.h"

#include "economy/Wallet.h"
#include "platform/scene/Scene.h"
#include "shared/SoundNames.h"

#include <algorithm>
#include <cmath>

namespace Quillnest::Cor::Money {

void Coin::ToTarget(const Platform::Transform& target, int row) {
    rowIndex = row;
    Platform::TweenManager& tweens = scene().tweens();
    // A coin still growing in stops growing, so that the shrink alone decides its size.
    tweens.Kill(gameObject(), Platform::Tween::Kind::Scale);
    tweens.Scale(gameObject(), 0.0f, kShrink);
    Platform::Handle<Coin> self(*this);
    tweens.Move(gameObject(), target.position(), kFlight).OnComplete([self] {
        if (Coin* coin = self.Get()) coin->DestroyedCoin();
    });
}

void Coin::DestroyedCoin() {
    Wallet::Instance.With(*this, [this](Wallet& wallet) {
        if (isCrystall)
            wallet.CrystallPlus(kValue);
        else
            wallet.MoneyPlus(kValue);
    });
    // Twelve rows double the pitch: row 6 gives 0.5 and a factor of about 1.41, and rows from 12
    // on stay at 2. The delay keeps growing, with 0.42 seconds at row 6.
    const float rise = static_cast<float>(std::min(rowIndex, kRowTop)) / 12.0f;
    engine().sound().Play(isCrystall ? SoundNames::Crystal : SoundNames::Coin,
                          {1.0f, std::exp2(rise), kRowSpacing * static_cast<float>(rowIndex)});
    scene().Destroy(gameObject());
}

} // namespace Quillnest::Cor::Money
