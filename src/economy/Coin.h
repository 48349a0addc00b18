#pragma once

#include "platform/scene/GameObject.h"

namespace Quillnest::Cor::Money {

// One coin or crystal of a battle's reward: flies to its balance and pays there.
class Coin final : public Platform::Component {
public:
    static constexpr int kValue = 25;      // what one coin pays on landing
    static constexpr float kFlight = 0.8f; // seconds to the target
    static constexpr float kShrink = 1.0f; // seconds to nothing; the coin lands before
    // A run of coins lands together; each rings a little later and higher than the one before.
    static constexpr float kRowSpacing = 0.07f; // seconds
    static constexpr int kRowTop = 12;          // semitones: the run rises no higher
    bool isCrystall = false;
    int rowIndex = 0; // its place in the run sent off with it

    // Sends the coin to where `target` stands now, shrinking on the way; `row` is its place in
    // the run sent with it.
    void ToTarget(const Platform::Transform& target, int row = 0);

private:
    void DestroyedCoin();
};

} // namespace Quillnest::Cor::Money
