#include "HeapCount.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Bench {

long long& HeapAllocations() {
    static long long count = 0;
    return count;
}

} // namespace Bench

// Counts the C++ heap allocations of the whole benchmark program.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // these pair malloc with free throughout
void* operator new(size_t size) {
    ++Bench::HeapAllocations();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
// The same for blocks aligned beyond the default (the engine's kept cache-line blocks come so).
void* operator new(size_t size, std::align_val_t align) {
    ++Bench::HeapAllocations();
    const size_t alignment = static_cast<size_t>(align);
    const size_t rounded = (std::max<size_t>(size, 1) + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
