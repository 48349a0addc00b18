#pragma once

#include "platform/scene/Component.h"

namespace Quillnest::Cor::Units {

// What the damage chain asks of the fighter it hurts. The soldier AI, the training dummy and
// the hero's combat (in the hero folder, above this one) are each one of these; a fighter's
// object carries exactly one.
class FighterReactions : public Platform::Component {
public:
    enum class Kind { Soldier, Hero, Dummy };
    virtual Kind FighterKind() const = 0;

    // Only the hero casts spells and blocks.
    virtual bool IsSpell() const { return false; }
    virtual bool IsBlock() const { return false; }
    // A hit that took hit points.
    virtual void DamageImpact() = 0;
    // The hit points are gone. The dummy has no death step.
    virtual void Die() {}
};

} // namespace Quillnest::Cor::Units
