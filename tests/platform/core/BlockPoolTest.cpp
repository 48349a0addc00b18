#include "platform/core/BlockPool.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include <gtest/gtest.h>

namespace Platform {
namespace {

// A block given back is the next one handed out for a request of its size and alignment, and
// never for one of a stricter alignment than it was made with.
TEST(BlockPool, HandsBackWhatWasGivenAtTheAlignmentAskedFor) {
    const struct {
        std::size_t size, align;
    } cases[] = {{1, 16},
                 {16, 16},
                 {17, 16},
                 {200, 16},
                 {BlockPool::kLargestKept, 16},
                 {64, 64},
                 {384, 64},
                 {BlockPool::kLargestKept, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes aligned to " << c.align);
        const auto align = std::align_val_t{c.align};
        auto take = [&] { return c.align == 16 ? BlockPool::Take(c.size) : BlockPool::Take(c.size, align); };
        auto give = [&](void* block) {
            if (c.align == 16)
                BlockPool::Give(block, c.size);
            else
                BlockPool::Give(block, c.size, align);
        };
        void* block = take();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.align, 0u);
        static_cast<unsigned char*>(block)[c.size - 1] = 1; // all of it is there to use
        give(block);
        void* again = take();
        EXPECT_EQ(again, block);
        give(again);
    }
    // Plain blocks given back are not taken for a request aligned to a cache line.
    void* plain[4];
    for (void*& block : plain)
        block = BlockPool::Take(64);
    for (void* block : plain)
        BlockPool::Give(block, 64);
    void* aligned[4];
    for (void*& block : aligned) {
        block = BlockPool::Take(64, std::align_val_t{64});
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    }
    for (void* block : aligned)
        BlockPool::Give(block, 64, std::align_val_t{64});
}

// Blocks cut from the same slabs never overlap and each keeps the alignment asked for, however
// many are taken at once (sizes that are not whole cache lines included, and blocks kept ahead
// in one slab of their own).
TEST(BlockPool, ManyBlocksAtOnceAreSeparateAndAligned) {
    const struct {
        std::size_t size, align, reserved;
    } cases[] = {{24, 16, 0}, {208, 64, 0}, {1000, 64, 0}, {BlockPool::kLargestKept, 16, 0}, {1500, 16, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes aligned to " << c.align);
        const auto align = std::align_val_t{c.align};
        BlockPool::Reserve(c.size, c.reserved);
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 300; ++i) {
            void* block = c.align == 16 ? BlockPool::Take(c.size) : BlockPool::Take(c.size, align);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.align, 0u);
            blocks.push_back(static_cast<unsigned char*>(block));
            std::fill_n(blocks.back(), c.size, static_cast<unsigned char>(i));
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(blocks[i][0], static_cast<unsigned char>(i)) << "block " << i << " was written over";
        std::sort(blocks.begin(), blocks.end());
        for (std::size_t i = 1; i < blocks.size(); ++i)
            EXPECT_GE(static_cast<std::size_t>(blocks[i] - blocks[i - 1]), c.size);
        for (unsigned char* block : blocks)
            if (c.align == 16)
                BlockPool::Give(block, c.size);
            else
                BlockPool::Give(block, c.size, align);
    }
}

} // namespace
} // namespace Platform
