#include "content/Layers.h"

namespace Content::Layers {

void Register(Platform::PhysicsLayers& layers) {
    layers.Define(Default, "Default");
    layers.Define(Ground, "Ground");
    layers.Define(Units, "Units");
}

} // namespace Content::Layers
