#pragma once

#include "battle/HeathUnit.h"
#include "hero/PlayerFight.h"
#include "platform/ui/Ui.h"

#include <vector>

namespace Quillnest::Cor {

// The guided first battle: reveals the hero's controls one by one, each with its panel, and
// moves on as soon as the player has used the control just shown. Whatever the step, the
// battle is won once the training dummy has no hit points left.
//
// Steps: 0 the left stick (0.3 s after its panel, at the battle's start), 1 the right stick,
// 2 the attack button, 3 the block button, 4 the spell button, each with its panel a pause
// after the step before is passed; 5 a last panel, at once after the spell, until the dummy
// falls. The driver only shows controls, never hides one.
class TutorialController final : public Platform::Component {
public:
    static constexpr int kLastStep = 5;
    static constexpr float kMoveDelay = 0.3f;
    static constexpr float kCamDelay = 2.2f;
    static constexpr float kAttackDelay = 1.8f;
    static constexpr float kBlockDelay = 1.2f;
    static constexpr float kSpellDelay = 2.0f;

    std::vector<Platform::Handle<Platform::GameObject>> partsTutorial; // six, one per step
    Platform::Handle<Platform::Joystick> jL;
    Platform::Handle<Platform::Joystick> jR;
    Platform::Handle<Platform::GameObject> attackButton;
    Platform::Handle<Platform::GameObject> spellButton;
    Platform::Handle<Platform::GameObject> shiedlButton;
    Platform::Handle<Player::PlayerFight> playerFight;
    Platform::Handle<Units::HeathUnit> unit;
    int index = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void StartTutor();
    // Hides the panel of the step being passed and enters the next.
    void Pass(Platform::Sequence reveal);
    void ShowPart(int step);
    void HidePart(int step);
    Platform::Sequence IE_Move();
    Platform::Sequence IE_Cam();
    Platform::Sequence IE_Attack();
    Platform::Sequence IE_Block();
    Platform::Sequence IE_Spell();
    // Waits `delay`, then shows the panel of the step current by then and `control`.
    Platform::Sequence Reveal(float delay, Platform::Handle<Platform::GameObject> control);

    bool ended_ = false; // the dummy has fallen: a reveal still waiting shows nothing
};

} // namespace Quillnest::Cor
