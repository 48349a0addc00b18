#pragma once
// Storage for what comes and goes many times a frame (scene objects, components, their lists,
// tweens, sequences): a freed block is kept by its size and handed out again, so a battle that
// makes a splash at every hit asks the heap for nothing once it has warmed up. Blocks above the
// largest size kept go to the heap and back. One thread, like the rest of the engine; kept
// blocks stay for the life of the process, so what one scene used at its busiest the next finds.

#include <cstddef>
#include <new>
#include <vector>

namespace Platform {

class BlockPool {
public:
    // A block of at least `size` bytes, aligned as operator new aligns.
    [[nodiscard]] static void* Take(std::size_t size) { return Take(size, Family::Plain); }
    // Gives back a block from Take of the same `size`.
    static void Give(void* block, std::size_t size) noexcept { Give(block, size, Family::Plain); }
    // Keeps at least `blocks` free blocks of `size` (as Take takes them), cut at once from one
    // slab when fewer are kept: room taken ahead of a busy moment whose count is known.
    static void Reserve(std::size_t size, std::size_t blocks);
    // The same for a stricter alignment (a scene object holds a transform aligned to a cache line).
    [[nodiscard]] static void* Take(std::size_t size, std::align_val_t align);
    static void Give(void* block, std::size_t size, std::align_val_t align) noexcept;

    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kLargestKept = 2048;
    static constexpr std::size_t kCacheLine = 64; // the strictest alignment kept; stricter goes to the heap

private:
    enum class Family { Plain, CacheLine };
    static constexpr std::size_t kSizes = kLargestKept / kStep;
    struct FreeBlock {
        FreeBlock* next;
    };
    static void* Take(std::size_t size, Family family);
    static void Give(void* block, std::size_t size, Family family) noexcept;
    static void* TakeSlab(std::size_t kind, Family family);
    static void Keep(void* block, std::size_t kind, Family family) noexcept;

    // Plain storage, never destroyed: objects that outlive static destruction still give back.
    static inline constinit FreeBlock* free_[2][kSizes] = {};
    // Blocks the next slab of a size holds: a size in demand asks the heap less and less often.
    static inline constinit unsigned short slabBlocks_[2][kSizes] = {};
};

// new and delete of a class (and of every class derived from it) through the pool. Only sized
// deletes are declared: the one a class with a virtual destructor gets is told the size of what
// it deletes.
class PooledStorage {
public:
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Give(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return BlockPool::Take(size, align);
    }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
        BlockPool::Give(block, size, align);
    }
};

// A standard allocator over the pool, for the small lists that come and go with their owners.
template <class T> class PoolAllocator {
public:
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the pool aligns as operator new does");
    using value_type = T;

    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}

    [[nodiscard]] T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Take(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { BlockPool::Give(block, n * sizeof(T)); }
    template <class U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

template <class T> using PooledVector = std::vector<T, PoolAllocator<T>>;

} // namespace Platform
