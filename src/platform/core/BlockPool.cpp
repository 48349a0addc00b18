#include "platform/core/BlockPool.h"

#include <algorithm>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace Platform {

namespace {

// Size class 0 holds blocks of kStep bytes, class 1 of 2 * kStep, and so on.
constexpr std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / BlockPool::kStep;
}

// Cache-line blocks are whole lines, so that every block of a slab starts on one.
std::size_t BlockSize(std::size_t kind, bool cacheLine) {
    const std::size_t size = (kind + 1) * BlockPool::kStep;
    return cacheLine ? (size + BlockPool::kCacheLine - 1) / BlockPool::kCacheLine * BlockPool::kCacheLine
                     : size;
}

// A slab starts small and doubles each time its size runs out again, up to this many bytes.
constexpr std::size_t kFirstSlabBlocks = 4;
constexpr std::size_t kLargestSlab = 16 * 1024;

bool Kept(std::size_t size, std::align_val_t align) {
    return size <= BlockPool::kLargestKept && static_cast<std::size_t>(align) <= BlockPool::kCacheLine;
}

} // namespace

void* BlockPool::Take(std::size_t size, Family family) {
    if (size > kLargestKept) return ::operator new(size); // only plain blocks come here so large
    const std::size_t kind = ClassOf(size);
    FreeBlock*& head = free_[static_cast<int>(family)][kind];
    if (!head) return TakeSlab(kind, family);
    FreeBlock* block = head;
    ASAN_UNPOISON_MEMORY_REGION(block, BlockSize(kind, family == Family::CacheLine));
    head = block->next;
    return block;
}

// One heap block cut into several: the first is handed out, the rest are kept.
void* BlockPool::TakeSlab(std::size_t kind, Family family) {
    const bool cacheLine = family == Family::CacheLine;
    const std::size_t blockSize = BlockSize(kind, cacheLine);
    unsigned short& next = slabBlocks_[static_cast<int>(family)][kind];
    const std::size_t blocks = std::max<std::size_t>(
        1, std::min<std::size_t>(next ? next : kFirstSlabBlocks, kLargestSlab / blockSize));
    next = static_cast<unsigned short>(std::min<std::size_t>(blocks * 2, kLargestSlab / kStep));
    char* slab =
        static_cast<char*>(cacheLine ? ::operator new (blocks* blockSize, std::align_val_t{kCacheLine})
                                     : ::operator new(blocks* blockSize));
    for (std::size_t i = blocks - 1; i > 0; --i)
        Keep(slab + i * blockSize, kind, family);
    return slab;
}

void BlockPool::Reserve(std::size_t size, std::size_t blocks) {
    if (size > kLargestKept) return;
    const std::size_t kind = ClassOf(size);
    std::size_t kept = 0;
    for (const FreeBlock* block = free_[0][kind]; block && kept < blocks; block = block->next)
        ++kept;
    if (kept >= blocks) return;
    const std::size_t blockSize = BlockSize(kind, false);
    const std::size_t missing = blocks - kept;
    char* slab = static_cast<char*>(::operator new(missing* blockSize));
    for (std::size_t i = missing; i-- > 0;) // the slab's start ends up first on the list
        Keep(slab + i * blockSize, kind, Family::Plain);
}

void BlockPool::Give(void* block, std::size_t size, Family family) noexcept {
    if (!block) return;
    if (size > kLargestKept) return ::operator delete(block);
    Keep(block, ClassOf(size), family);
}

void BlockPool::Keep(void* block, std::size_t kind, Family family) noexcept {
    FreeBlock*& head = free_[static_cast<int>(family)][kind];
    head = new (block) FreeBlock{head};
    // Under the address sanitizer a kept block is poisoned, so that a use after its delete is still
    // caught; all but its link, which the leak checker follows to see that the block is kept.
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(FreeBlock),
                              BlockSize(kind, family == Family::CacheLine) - sizeof(FreeBlock));
}

void* BlockPool::Take(std::size_t size, std::align_val_t align) {
    if (!Kept(size, align)) return ::operator new(size, align);
    return Take(size, Family::CacheLine);
}

void BlockPool::Give(void* block, std::size_t size, std::align_val_t align) noexcept {
    if (!Kept(size, align)) return ::operator delete(block, align);
    Give(block, size, Family::CacheLine);
}

} // namespace Platform
