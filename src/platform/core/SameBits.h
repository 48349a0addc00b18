#pragma once
// Bit for bit equality of plain values (vectors, quaternions, matrices): unlike ==, it tells -0
// from 0 and holds a NaN equal to itself, so "unchanged" means the same result downstream.

#include <cstring>
#include <type_traits>

namespace Platform {

template <class V> [[nodiscard]] bool SameBits(const V& a, const V& b) {
    static_assert(std::is_trivially_copyable_v<V>);
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

} // namespace Platform
