#pragma once
// The bodies of the four heroes, built from primitives on the humanoid rig that the procedural
// clips move, each with its own colours, headgear and weapon; and the animator of a hero's
// figure in the store.

#include "content/assets/HeroesAsset.h"
#include "platform/scene/Scene.h"
#include "platform/view/AnimatorController.h"
#include "shared/HeroType.h"

#include <memory>

namespace Quillnest::Cor::Player {
class HeroStats;
}

namespace Content {

// The store figure's animator parameters, as its Setuper names them.
inline constexpr const char* kFigureDisplayBool = "Display";  // holds the turning display pose
inline constexpr const char* kFigureUnlockTrigger = "Unlock"; // the cheer when the hero is bought

// The hero's body under `root`, facing the root's +z, feet at its origin. The rig's own turn
// node ("Turn") carries the display's slow turn.
Platform::GameObject& BuildHeroModel(Platform::Scene& scene, Platform::GameObject& root,
                                     Quillnest::Cor::Helpers::HeroType type);

// Display (turning from side to side, breathing) while the display bool is set, a standing
// idle when it is not, the cheer on the unlock trigger, and the run on the run trigger,
// stepping down `standHeight` (the display column's top) as it starts.
std::shared_ptr<const Platform::AnimatorController> HeroFigureController(float standHeight);

// The hero's saved stats on `object`, starting from the hero's tuning: the store figure and the
// battle template of one hero carry the same values under the same `idHero`.
Quillnest::Cor::Player::HeroStats& AddHeroStats(Platform::GameObject& object, const HeroAsset& hero);

} // namespace Content
