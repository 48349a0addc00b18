#pragma once

#include "platform/scene/Component.h"

namespace Quillnest::Cor::Units {

// The hero's locomotion, by which the battle controller finds the hero's object. The hero's
// movement component (in the hero folder, above this one) derives from it.
class HeroLocomotion : public Platform::Component {};

} // namespace Quillnest::Cor::Units
