#pragma once
// Overlaps and contacts as sorted arrays of pairs, so that Enter/Stay/Exit come out of one merge
// in (a, b) order, and a removed body's pairs are simply dropped the next time an array is walked.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace Platform::PhysicsDetail {

// One overlap: a < b by id; the slots are checked against the ids before use, since a removed
// body's slot may already hold another body.
struct Pair {
    std::uint64_t key = 0; // a << 32 | b
    std::uint32_t slotA = 0;
    std::uint32_t slotB = 0;

    BodyId a() const { return static_cast<BodyId>(key >> 32); }
    BodyId b() const { return static_cast<BodyId>(key & 0xffffffffu); }
    bool operator<(const Pair& o) const { return key < o.key; }
};

struct Contact : Pair {
    glm::vec3 normal{0.0f}; // from b toward a
};

inline Pair MakePair(BodyId x, std::uint32_t slotX, BodyId y, std::uint32_t slotY) {
    if (x > y) {
        std::swap(x, y);
        std::swap(slotX, slotY);
    }
    return {(std::uint64_t(x) << 32) | y, slotX, slotY};
}

// Sorts pairs by key: a radix sort over the bits the ids use (11 at a time), as a step finds tens
// of thousands of pairs in a big battle.
class PairSorter {
public:
    void Sort(std::vector<Pair>& pairs, BodyId largestId) {
        if (pairs.size() < 256) {
            std::sort(pairs.begin(), pairs.end());
            return;
        }
        const int idBits = std::max(1, static_cast<int>(std::bit_width(largestId)));
        const int passes = (2 * idBits + kDigitBits - 1) / kDigitBits;
        auto packed = [idBits](const Pair& p) { return (std::uint64_t(p.a()) << idBits) | p.b(); };
        m_buffer.resize(pairs.size());
        std::vector<Pair>* from = &pairs;
        std::vector<Pair>* to = &m_buffer;
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = pass * kDigitBits;
            m_count.fill(0);
            for (const Pair& p : *from)
                ++m_count[(packed(p) >> shift) & kDigitMask];
            std::uint32_t sum = 0;
            for (std::uint32_t& c : m_count)
                sum += std::exchange(c, sum);
            for (const Pair& p : *from)
                (*to)[m_count[(packed(p) >> shift) & kDigitMask]++] = p;
            std::swap(from, to);
        }
        if (from != &pairs) pairs.swap(m_buffer);
    }

private:
    static constexpr int kDigitBits = 11;
    static constexpr std::uint64_t kDigitMask = (1u << kDigitBits) - 1;
    std::array<std::uint32_t, 1u << kDigitBits> m_count{};
    std::vector<Pair> m_buffer;
};

} // namespace Platform::PhysicsDetail
