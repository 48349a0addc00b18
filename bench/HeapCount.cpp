#include "HeapCount.h"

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
