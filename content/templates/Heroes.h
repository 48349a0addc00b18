#pragma once
// The four battle heroes, by hero index: the store's figure of the hero with the animator of a
// fighter, physics, hit boxes, the weapon's volume, the spell's fire, and the hero's
// components wired to them.

#include "content/Assets.h"
#include "platform/scene/Scene.h"
#include "platform/view/AnimatorController.h"

#include <memory>
#include <vector>

namespace Content {

// Parts of a hero that tests and tools look up by name.
namespace HeroParts {
inline constexpr const char* Rig = "Rig";
inline constexpr const char* WeaponRight = "WeaponRight";
inline constexpr const char* EffectFire = "EffectFire";
} // namespace HeroParts

// The state machine of one hero: idle and run (the run's root motion follows "Speed"), one
// state per attack move, the held block, the spell's whirl, the call to battle, victory and
// the fall.
std::shared_ptr<const Platform::AnimatorController> HeroAnimator(const HeroAsset& hero);

// Entry k is the hero of index k. `bloodSplash` is what a hit on the hero spills.
std::vector<Platform::Template> HeroTemplates(const Assets& assets, const Platform::Template& bloodSplash);

} // namespace Content
