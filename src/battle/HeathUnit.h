#pragma once

#include "battle/FighterReactions.h"
#include "platform/view/Rendering.h"

namespace Quillnest::Cor {
class TrainingDummy;
}

namespace Quillnest::Cor::Units {

class UnitBot;

// A fighter's hit points: takes damage unless the hero blocks or is under his spell, then
// makes the fighter react and, at zero, die.
class HeathUnit final : public Platform::Component {
public:
    Platform::Handle<Platform::ParticleSystem> block;
    float healthAmmount = 100.0f;
    Platform::Handle<UnitBot> _unitBot;
    Platform::Handle<FighterReactions> _playerFight;
    Platform::Handle<TrainingDummy> _dummy;

    float HealthAmmount() const { return healthAmmount; }
    void SetHealth(float ammount) { healthAmmount = ammount; }
    void HealthMinus(float ammount);

    void Start() override;
};

} // namespace Quillnest::Cor::Units
