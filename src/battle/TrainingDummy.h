#pragma once

#include "battle/FighterReactions.h"
#include "platform/view/Animator.h"
#include "platform/view/Rendering.h"

namespace Quillnest::Cor {

// The tutorial's target: flinches at every hit and never falls; the tutorial watches its
// hit points.
class TrainingDummy final : public Units::FighterReactions {
public:
    Platform::Handle<Platform::Animator> animDummy;
    Platform::Handle<Platform::ParticleSystem> effectDamage;

    Kind FighterKind() const override { return Kind::Dummy; }
    void DamageImpact() override;
};

} // namespace Quillnest::Cor
