#pragma once
// Named physics layers and which pairs of them collide. The game registers its own layers;
// only "Default" (index 0) exists from the start, and every pair collides until told
// otherwise. Look a layer up once, when building, not on every use.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace Platform {

class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    PhysicsLayers();

    // Names layer `index` (0..31). Returns false, changing nothing, for an index out of range
    // or a name another layer already has.
    [[nodiscard]] bool Define(int index, const std::string& name);
    int Find(const std::string& name) const;  // -1 when unknown
    const std::string& Name(int index) const; // "" for an unnamed or out-of-range index
    // Bits (1 << layer) of the named layers; unknown names add nothing.
    std::uint32_t Mask(std::initializer_list<const char*> names) const;

    void SetCollision(int a, int b, bool collide);
    [[nodiscard]] bool Collide(int a, int b) const;

    // Layers that pointer rays can pick (all by default).
    std::uint32_t pointerMask = ~0u;

private:
    std::array<std::string, kCount> names_;
    std::array<std::uint32_t, kCount> collides_; // bit b of row a: a and b collide
};

} // namespace Platform
