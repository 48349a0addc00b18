#include "platform/core/BlockPool.h"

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

bool Kept(std::size_t size, std::align_val_t align) {
    return size <= BlockPool::kLargestKept && static_cast<std::size_t>(align) <= BlockPool::kCacheLine;
}

} // namespace

void* BlockPool::Take(std::size_t size, Family family) {
    if (size > kLargestKept) return ::operator new(size); // only plain blocks come here so large
    const std::size_t kind = ClassOf(size);
    const std::size_t blockSize = (kind + 1) * kStep;
    FreeBlock*& head = free_[static_cast<int>(family)][kind];
    if (!head)
        return family == Family::Plain ? ::operator new(blockSize)
                                       : ::operator new (blockSize, std::align_val_t{kCacheLine});
    FreeBlock* block = head;
    ASAN_UNPOISON_MEMORY_REGION(block, blockSize);
    head = block->next;
    return block;
}

void BlockPool::Give(void* block, std::size_t size, Family family) noexcept {
    if (!block) return;
    if (size > kLargestKept) return ::operator delete(block);
    const std::size_t kind = ClassOf(size);
    FreeBlock*& head = free_[static_cast<int>(family)][kind];
    head = new (block) FreeBlock{head};
    // Under the address sanitizer a kept block is poisoned, so that a use after its delete is still
    // caught; all but its link, which the leak checker follows to see that the block is kept.
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(FreeBlock),
                              (kind + 1) * kStep - sizeof(FreeBlock));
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
