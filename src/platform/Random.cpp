/*
 * Turns one seed into a repeatable stream of 32-bit numbers and maps them to integer and float
 * ranges.
 */
#include "platform/Random.h"

namespace Platform {

// PCG32 (O'Neill): small, fast and portable.
void Random::Seed(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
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
    // The mask avoids an undefined shift by 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (0x100000000ULL / span) * span;
    // For a span of 10 the limit is 4294967290, so the top 6 values are drawn again.
    std::uint64_t r;
    do
        r = NextU32();
    while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Range(float min, float max) {
    // unit runs from 0 to 1 with both ends included, whereas the integer version excludes max.
    const float unit = static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1u);
    return min + (max - min) * unit;
}

} // namespace Platform
