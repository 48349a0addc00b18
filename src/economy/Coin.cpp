#include "economy/Coin.h"

#include "economy/Wallet.h"
#include "platform/scene/Scene.h"

namespace Quillnest::Cor::Money {

void Coin::ToTarget(const Platform::Transform& target) {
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
    scene().Destroy(gameObject());
}

} // namespace Quillnest::Cor::Money
