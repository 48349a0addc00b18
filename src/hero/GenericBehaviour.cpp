/*
 * Fills the fields that derived behaviours share; a class that overrides Awake must call this one,
 * or behaviourManager stays empty.
 */
#include "hero/GenericBehaviour.h"
#include "platform/scene/GameObject.h"

#include "hero/BasicBehaviour.h"
#include "hero/HeroNames.h"
#include "platform/view/Animator.h"

namespace Quillnest::Cor::Player {

void GenericBehaviour::Awake() {
    behaviourManager = GetComponent<BasicBehaviour>();
    speedFloat = Platform::Animator::ParameterId(HeroNames::Speed);
    canSprint = true;
}

} // namespace Quillnest::Cor::Player
