/*
 * Keeps a table of 32 layer names and a 32-row bit matrix of which layers collide. Changes write
 * both halves of the matrix, so asking about two layers gives the same answer in either order. An
 * index out of range is refused or gets a neutral answer.
 */
#include "platform/physics/PhysicsLayers.h"

namespace Platform {

namespace {
bool InRange(int index) {
    return index >= 0 && index < PhysicsLayers::kCount;
}
} // namespace

PhysicsLayers::PhysicsLayers() {
    names_[0] = "Default";
    collides_.fill(~0u);
}

bool PhysicsLayers::Define(int index, const std::string& name) {
    if (!InRange(index) || name.empty()) return false;
    const int existing = Find(name);
    // A layer may be given its own name again; only another layer's name is refused.
    if (existing >= 0 && existing != index) return false;
    names_[static_cast<size_t>(index)] = name;
    return true;
}

int PhysicsLayers::Find(const std::string& name) const {
    for (int i = 0; i < kCount; ++i)
        if (!name.empty() && names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::Name(int index) const {
    static const std::string none;
    return InRange(index) ? names_[static_cast<size_t>(index)] : none;
}

std::uint32_t PhysicsLayers::Mask(std::initializer_list<const char*> names) const {
    std::uint32_t mask = 0;
    for (const char* n : names)
        if (int layer = Find(n); layer >= 0) mask |= 1u << layer;
    return mask;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) return;
    auto set = [collide](std::uint32_t& row, int bit) {
        // For a = 3 and b = 5, row 3 changes bit 5 and row 5 changes bit 3.
        row = collide ? row | (1u << bit) : row & ~(1u << bit);
    };
    set(collides_[static_cast<size_t>(a)], b);
    set(collides_[static_cast<size_t>(b)], a);
}

bool PhysicsLayers::Collide(int a, int b) const {
    if (!InRange(a) || !InRange(b)) return false;
    return (collides_[static_cast<size_t>(a)] >> b) & 1u;
}

} // namespace Platform
