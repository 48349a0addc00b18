#pragma once
// Overlaps and contacts as sorted arrays of pairs, so that Enter/Stay/Exit come out of one merge
// in (a, b) order, and a removed body's pairs are simply dropped the next time an array is walked.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace Platform::PhysicsDetail {

// One overlap of two bodies by the order they came in, a before b: pairs, and so events, keep the
// order of the bodies' arrival whatever slots they took. The slots are checked against the
// orders before use, since a removed body's slot may already hold another body.
struct Pair {
    std::uint64_t key = 0; // a << 32 | b
    std::uint32_t slotA = 0;
    std::uint32_t slotB = 0;

    std::uint32_t a() const { return static_cast<std::uint32_t>(key >> 32); }
    std::uint32_t b() const { return static_cast<std::uint32_t>(key & 0xffffffffu); }
    bool operator<(const Pair& o) const { return key < o.key; }
};

struct Contact : Pair {
    glm::vec3 normal{0.0f}; // from b toward a
};

// An event with its pair's key, so that trigger and contact events merge in pair order.
struct KeyedEvent {
    std::uint64_t key = 0;
    ContactEvent event;
};

inline Pair MakePair(std::uint32_t x, std::uint32_t slotX, std::uint32_t y, std::uint32_t slotY) {
    if (x > y) {
        std::swap(x, y);
        std::swap(slotX, slotY);
    }
    return {(std::uint64_t(x) << 32) | y, slotX, slotY};
}

// Sorts pairs by key: a radix sort over the bits the orders use (at most 12 at a time, as few
// passes as that allows), as a step finds tens of thousands of pairs in a big battle.
class PairSorter {
public:
    // The buffer trades places with the list it sorts: given the list's room, neither grows.
    void Reserve(std::size_t pairs) { buffer_.reserve(pairs); }
    void Sort(std::vector<Pair>& pairs, std::uint32_t largestOrder) {
        if (pairs.size() < 256) {
            std::sort(pairs.begin(), pairs.end());
            return;
        }
        const int idBits = std::max(1, static_cast<int>(std::bit_width(largestOrder)));
        const int passes = (2 * idBits + kMaxDigitBits - 1) / kMaxDigitBits;
        const int digitBits = (2 * idBits + passes - 1) / passes;
        const std::uint64_t digitMask = (std::uint64_t(1) << digitBits) - 1;
        const auto counts = count_.begin() + (std::ptrdiff_t(1) << digitBits);
        auto packed = [idBits](const Pair& p) { return (std::uint64_t(p.a()) << idBits) | p.b(); };
        buffer_.resize(pairs.size());
        std::vector<Pair>* from = &pairs;
        std::vector<Pair>* to = &buffer_;
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = pass * digitBits;
            std::fill(count_.begin(), counts, 0u);
            for (const Pair& p : *from)
                ++count_[(packed(p) >> shift) & digitMask];
            std::uint32_t sum = 0;
            for (auto c = count_.begin(); c != counts; ++c)
                sum += std::exchange(*c, sum);
            for (const Pair& p : *from)
                (*to)[count_[(packed(p) >> shift) & digitMask]++] = p;
            std::swap(from, to);
        }
        if (from != &pairs) pairs.swap(buffer_);
    }

private:
    static constexpr int kMaxDigitBits = 12;
    std::array<std::uint32_t, 1u << kMaxDigitBits> count_{};
    std::vector<Pair> buffer_;
};

} // namespace Platform::PhysicsDetail
