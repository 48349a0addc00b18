#pragma once

#include "battle/HeroLocomotion.h"

namespace Quillnest::Cor::Player {

class BasicBehaviour;

// The base of the hero's movement behaviours. The behaviour manager on the same object runs
// the current one on every physics step and after every frame.
class GenericBehaviour : public Units::HeroLocomotion {
public:
    int GetBehaviourCode() const { return behaviourCode; }
    bool AllowSprint() const { return canSprint; }

    virtual void LocalFixedUpdate() {}
    virtual void LocalLateUpdate() {}
    virtual void OnOverride() {}

    void Awake() override;

protected:
    // `code` names the concrete class: the same for all its instances, above 0 and different
    // from every other behaviour class's (0 stands for none in the manager's reservation).
    explicit GenericBehaviour(int code) : behaviourCode(code) {}

    int speedFloat = 0;
    Platform::Handle<BasicBehaviour> behaviourManager;
    int behaviourCode;
    bool canSprint = false;
};

} // namespace Quillnest::Cor::Player
