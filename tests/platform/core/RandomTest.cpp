/*
 * Draws from Random with fixed seeds and checks the range limits, the spread of the values and the
 * repeatability of the sequence. The integer form of Range leaves its upper end out while the
 * float form can return both ends, so each has its own test. The last test also ties the engine's
 * generator to the seed the engine is built with.
 */
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(RandomTest, IntegerRangeExcludesItsUpperEnd) {
    struct Case {
        int min, max;
    };
    Random random(7);
    for (const Case c : {Case{0, 3}, Case{-2, 2}, Case{5, 6}, Case{0, 1000}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::map<int, int> seen;
        for (int i = 0; i < 20000; ++i)
            ++seen[random.Range(c.min, c.max)];
        // The map is sorted by key, so its first and last keys are the lowest and highest values
        // drawn: for [-2, 2) they are -2 and 1.
        EXPECT_EQ(seen.begin()->first, c.min);
        EXPECT_EQ(seen.rbegin()->first, c.max - 1);
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << "every value comes up";
    }
    // An empty or reversed range returns its first argument instead of failing.
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(9, 2), 9);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    Random random(11);
    const float min = -1.3f, max = 2.9f;
    float low = max, high = min;
    std::vector<int> buckets(10, 0);
    const int draws = 1000000;
    for (int i = 0; i < draws; ++i) {
        const float v = random.Range(min, max);
        ASSERT_GE(v, min);
        ASSERT_LE(v, max);
        low = std::min(low, v);
        high = std::max(high, v);
        // A draw equal to max scales to 10, one past the last bucket, so it is clamped to bucket
        // 9.
        ++buckets[std::min(9, static_cast<int>((v - min) / (max - min) * 10.0f))];
    }
    EXPECT_LT(low - min, 1e-4f);
    EXPECT_LT(max - high, 1e-4f);
    for (int count : buckets)
        EXPECT_NEAR(count, draws / 10, draws / 100) << "uniform";
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, FloatRangeEndsAreExact) {
    // Seeds whose first draw is the lowest and the highest a float range can give.
    const std::uint64_t lowestFirst = 12242825, highestFirst = 4201671;
    struct Case {
        float min, max;
    };
    for (const Case c :
         {Case{0.0f, 1.0f}, Case{0.1f, 0.7f}, Case{-1.3f, 2.9f}, Case{-0.7f, -0.1f}, Case{3, 1e6f}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        // A fresh generator for each check makes this its first draw, the one the seed was picked
        // for.
        EXPECT_EQ(Random(lowestFirst).Range(c.min, c.max), c.min);
        EXPECT_EQ(Random(highestFirst).Range(c.min, c.max), c.max);
    }
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t x = a.NextU32();
        ASSERT_EQ(x, b.NextU32());
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);

    a.Seed(5);
    b.Seed(5);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
    EXPECT_EQ(a.Value(), b.Value());

    MemorySaveStore store;
    Engine engine(store, 42);
    Random same(42);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(engine.random().NextU32(), same.NextU32()) << "the engine draws from its seed";
}

} // namespace
} // namespace Platform
