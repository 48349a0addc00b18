#pragma once
// Seeded uniform random numbers, the same sequence on every platform.

#include <cstdint>

namespace Platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint32_t NextU32();
    // [min, max): the upper end is excluded; max <= min gives min.
    int Range(int min, int max);
    // [min, max]: both ends included.
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

} // namespace Platform
