#pragma once
// A set of addresses that answers only "surely not among them" or "perhaps": each address sets
// one bit of a small table. A sweep over a long list of pointers asks it before reading what a
// pointer points at, so the many entries it is not looking for are never brought into the cache.

#include <array>
#include <cstdint>

namespace Platform {

class AddressFilter {
public:
    void Clear() { bits_.fill(0); }
    void Add(const void* address) {
        const std::uint32_t bit = Bit(address);
        bits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    [[nodiscard]] bool MayHold(const void* address) const {
        const std::uint32_t bit = Bit(address);
        return (bits_[bit / 64] >> (bit % 64)) & 1u;
    }

private:
    static constexpr int kBitsLog2 = 11;
    static std::uint32_t Bit(const void* address) {
        // The top bits of the product depend on every bit of the address.
        const auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
        return static_cast<std::uint32_t>((a * 0x9E3779B97F4A7C15ull) >> (64 - kBitsLog2));
    }
    std::array<std::uint64_t, (1u << kBitsLog2) / 64> bits_{};
};

} // namespace Platform
