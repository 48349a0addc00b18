#pragma once
// A per-scene service that lives as long as its scene (physics, cameras, navigation, ...).
// The scene owns its systems, calls their step hooks in the order they were added, and
// destroys them after every component has heard its own destruction.

#include <cstddef>

namespace Platform {

class SceneSystem {
public:
    virtual ~SceneSystem() = default;

    // Inside each physics step, after every component's FixedUpdate.
    virtual void FixedStep(float /*dt*/) {}
    // Once per frame, after the frame updates and before sequences and tweens.
    virtual void Update(float /*dt*/) {}
    // How frame profiles name its time.
    virtual const char* ProfileName() const { return "system"; }
};

// A small per-type id, so systems and type indexes are found without RTTI lookups.
using TypeKey = std::size_t;
namespace Detail {
inline TypeKey NextTypeKey() {
    static TypeKey next = 0;
    return next++;
}
} // namespace Detail
template <class T> TypeKey TypeKeyOf() {
    static const TypeKey key = Detail::NextTypeKey();
    return key;
}

} // namespace Platform
