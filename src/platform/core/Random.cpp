#include "platform/core/Random.h"

#include <algorithm>

namespace Platform {

// PCG32 (O'Neill): small, fast and portable.
void Random::Seed(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (0x100000000ULL / span) * span;
    std::uint64_t r;
    do
        r = NextU32();
    while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Range(float min, float max) {
    constexpr std::uint32_t kTop = (1u << 24) - 1u;
    const std::uint32_t draw = NextU32() >> 8;
    // Rounding in min + (max - min) could miss the upper end or step past it.
    if (draw == kTop) return max;
    const float v = min + (max - min) * (static_cast<float>(draw) / static_cast<float>(kTop));
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

} // namespace Platform
