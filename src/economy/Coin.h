#pragma once

#include "platform/scene/GameObject.h"

namespace Quillnest::Cor::Money {

// One coin or crystal of a battle's reward: flies to its balance and pays there.
class Coin final : public Platform::Component {
public:
    static constexpr int kValue = 25;      // what one coin pays on landing
    static constexpr float kFlight = 0.8f; // seconds to the target
    static constexpr float kShrink = 1.0f; // seconds to nothing; the coin lands before
    bool isCrystall = false;

    // Sends the coin to where `target` stands now, shrinking on the way.
    void ToTarget(const Platform::Transform& target);

private:
    void DestroyedCoin();
};

} // namespace Quillnest::Cor::Money
