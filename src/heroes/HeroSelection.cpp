/*
 * Defines the one slot through which the current selection is found.
 */
#include "heroes/HeroSelection.h"

namespace Quillnest::Cor::Player {

Platform::SceneSlot<HeroSelection> HeroSelection::Current{"PlayerController"};

} // namespace Quillnest::Cor::Player
