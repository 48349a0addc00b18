#pragma once
// Heap allocations made by the benchmark program: every operator new, and whatever a library
// hook adds, counted in one place so each benchmark can report allocations per frame.

namespace Bench {

// Grows by one for each allocation; compare before and after the measured frames.
long long& HeapAllocations();

} // namespace Bench
