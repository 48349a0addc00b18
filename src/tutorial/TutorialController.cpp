/*
 * Runs the guided battle as a step counter that Update advances by watching the player's input,
 * while timed sequences bring in the controls. The battle's start shows the first panel and starts
 * the first wait; after that, passing a step hides its panel, raises `index` and starts the next
 * reveal. Both sides share `index` and `ended_`, which a reveal reads after its wait, not when it
 * is started.
 */
#include "tutorial/TutorialController.h"

#include "battle/BattleController.h"
#include "platform/scene/Scene.h"

#include <string>

namespace Quillnest::Cor {

namespace {
void Show(const Platform::Handle<Platform::GameObject>& object) {
    if (Platform::GameObject* o = object.Get()) o->SetActive(true);
}
Platform::Handle<Platform::GameObject> ObjectOf(const Platform::Handle<Platform::Joystick>& stick) {
    return stick ? Platform::Handle<Platform::GameObject>(&stick->gameObject()) : nullptr;
}
} // namespace

void TutorialController::Awake() {
    // The lessons' panels show in the trace under their field's name.
    for (size_t i = 0; i < partsTutorial.size(); ++i)
        if (Platform::GameObject* part = partsTutorial[i].Get())
            part->traceName = "partsTutorial[" + std::to_string(i) + "]";
}

void TutorialController::Start() {
    BattleController::Instance.With(*this, [this](BattleController& battle) {
        battle.OnBattleStart.AddListener(*this, [this] { StartTutor(); });
    });
}

void TutorialController::StartTutor() {
    // The dummy can fall before the start event arrives, since Update tests its health at any
    // step.
    if (ended_) return;
    ShowPart(index);
    StartSequence(IE_Move());
}

void TutorialController::Update() {
    // Separate tests: a step whose condition already holds passes in the same frame.
    const Player::PlayerFight* hero = playerFight.Get();
    if (index == 0 && jL && jL->isInput) Pass(IE_Cam());
    if (index == 1 && jR && jR->isInput) Pass(IE_Attack());
    if (index == 2 && hero && hero->IsAttack()) Pass(IE_Block());
    if (index == 3 && hero && hero->IsBlock()) Pass(IE_Spell());
    // The last panel brings no control with it, so this step changes at once, without a sequence.
    if (index == 4 && hero && hero->IsSpell()) {
        HidePart(4);
        index = 5;
        ShowPart(5);
    }
    if (unit && unit->HealthAmmount() <= 0.0f) {
        ended_ = true;
        for (int step = 0; step < static_cast<int>(partsTutorial.size()); ++step)
            HidePart(step);
        BattleController::Instance.With(*this, [](BattleController& battle) { battle.BattleWin(); });
    }
}

void TutorialController::Pass(Platform::Sequence reveal) {
    HidePart(index);
    ++index;
    StartSequence(std::move(reveal));
}

void TutorialController::ShowPart(int step) {
    if (step >= 0 && step < static_cast<int>(partsTutorial.size()))
        Show(partsTutorial[static_cast<size_t>(step)]);
}

void TutorialController::HidePart(int step) {
    if (step < 0 || step >= static_cast<int>(partsTutorial.size())) return;
    if (Platform::GameObject* part = partsTutorial[static_cast<size_t>(step)].Get()) part->SetActive(false);
}

Platform::Sequence TutorialController::IE_Move() {
    co_await Platform::Wait(kMoveDelay);
    if (!ended_) Show(ObjectOf(jL));
}

Platform::Sequence TutorialController::IE_Cam() {
    return Reveal(kCamDelay, ObjectOf(jR));
}

Platform::Sequence TutorialController::IE_Attack() {
    return Reveal(kAttackDelay, attackButton);
}

Platform::Sequence TutorialController::IE_Block() {
    return Reveal(kBlockDelay, shiedlButton);
}

Platform::Sequence TutorialController::IE_Spell() {
    return Reveal(kSpellDelay, spellButton);
}

// `control` is taken by value because the coroutine uses it after suspending. Reveals can overlap:
// if the right stick is already in use when step 0 passes, the same Update goes on to step 2 and
// two reveals wait. At 1.8 s the attack button appears with panel 2; at 2.2 s the right stick
// appears, and `index`, if still 2, picks panel 2 again.
Platform::Sequence TutorialController::Reveal(float delay, Platform::Handle<Platform::GameObject> control) {
    co_await Platform::Wait(delay);
    if (ended_) co_return;
    ShowPart(index);
    Show(control);
}

} // namespace Quillnest::Cor
