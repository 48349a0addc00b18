/*
 * Chooses the hero's inputs in a battle from what the scene shows in the current frame. Next deals
 * with the reward panel first, then calls Steer, which turns the view and walks, and Fight, which
 * picks at most one button action. Steer must run before Fight because it stores the target
 * distance that Fight uses to judge reach. Deadlines kept between frames stop a new stick hold or
 * button press from overlapping the one before it.
 */
#include "app/BattlePlan.h"

#include "app/PlayerInputs.h"
#include "battle/BattleController.h"
#include "battle/HeathUnit.h"
#include "battle/Unit.h"
#include "hero/AttackButton.h"
#include "hero/PlayerFight.h"
#include "hero/SpellButton.h"
#include "hero/ThirdPersonOrbitCamBasic.h"
#include "shared/SceneNames.h"
#include "tutorial/TutorialController.h"

#include <algorithm>
#include <cmath>

namespace App {

namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;

namespace {

// A stick is held this long, then decided again; the next hold waits for the lift.
constexpr double kMoveHold = 0.3;
constexpr double kLookHold = 0.2;
// The gap left after a stick hold, two frames at 60 frames a second.
constexpr double kLift = 1.0 / 30.0;
// The view is turned when the target lies further than this off its centre.
constexpr float kAimTolerance = 4.0f;
// The hero stops walking this close to its target, and strikes and casts from a little further.
constexpr float kStopDistance = 1.3f;
constexpr float kStrikeDistance = 2.4f;
constexpr double kBlockHold = 0.4;
// The reward panel is read before it is claimed.
constexpr double kClaimDelay = 0.6;

// Tutorial steps whose lesson is not the sword: the hero holds its strikes so that the dummy
// stands until the block and the spell have been shown.
constexpr int kBlockLesson = 3;
constexpr int kSpellLesson = 4;
constexpr int kLookLesson = 1;

bool Visible(Platform::Scene& scene, const std::string& name) {
    Platform::GameObject* object = scene.Find(name);
    return object && object->activeInHierarchy();
}

// Gives the short way round, from -180 up to but not including 180. A turn of 340 becomes 520,
// then 160 after fmod, and ends as -20. fmod keeps the sign of its input, so -340 gives -160, is
// lifted to 200 and ends as 20.
float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

// The nearest standing opponent: the enemy army's soldiers, or the training dummy.
std::optional<glm::vec3> NearestEnemy(Platform::Scene& scene, const glm::vec3& from) {
    std::optional<glm::vec3> best;
    float bestDistance = 0.0f;
    auto consider = [&](const glm::vec3& p) {
        // Height is left out: only the distance over the ground counts. At equal distances the
        // first candidate stays.
        const float d = glm::length(glm::vec2(p.x - from.x, p.z - from.z));
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    };
    if (auto* battle = scene.FindObjectOfType<Cor::BattleController>())
        for (const auto& handle : battle->currencyEnemys)
            if (const auto* unit = handle.Get(); unit && !unit->IsDie())
                consider(unit->transform().position());
    // The dummy is a fallback, looked up only when no enemy soldier is standing.
    if (!best)
        if (Platform::GameObject* dummy = scene.Find(Names::Dummy)) consider(dummy->transform.position());
    return best;
}

} // namespace

std::vector<ScriptEvent> BattlePlan::Next(Platform::Scene& scene, double time) {
    std::vector<ScriptEvent> out;
    // Tested before the idle check, so an idle hero claims as well. Fight is no longer reached
    // from here on, so a block still held has to be released now.
    if (Visible(scene, Names::ClaimButton)) {
        if (releaseBlockAt_ >= 0.0) {
            out.push_back(Inputs::Release(Names::BlockButton));
            releaseBlockAt_ = -1.0;
        }
        // Set once, on the first frame that shows the button: seen at 40.0, it is clicked on the
        // first frame at or after 40.6.
        if (claimAt_ < 0.0) claimAt_ = time + kClaimDelay;
        if (!claimed_ && time >= claimAt_) {
            out.push_back(Inputs::Click(Names::ClaimButton));
            claimed_ = true;
        }
        return out;
    }
    const auto* battle = scene.FindObjectOfType<Cor::BattleController>();
    if (idleHero_ || (battle && battle->isBattleEnd)) return out;
    Steer(scene, time, out);
    Fight(scene, time, out);
    return out;
}

void BattlePlan::Steer(Platform::Scene& scene, double time, std::vector<ScriptEvent>& out) {
    Platform::GameObject* hero = scene.Find(Names::Hero);
    const auto* camera = scene.FindObjectOfType<Cor::Player::ThirdPersonOrbitCamBasic>();
    if (!hero || !camera) return;
    const glm::vec3 at = hero->transform.position();
    const std::optional<glm::vec3> target = NearestEnemy(scene, at);
    // Without a target the distance is huge, which keeps the hero walking forward and puts strikes
    // and spells out of reach.
    targetDistance_ = target ? glm::length(glm::vec2(target->x - at.x, target->z - at.z)) : 1e9f;

    if (Visible(scene, Names::CamJoystick) && time >= lookFreeAt_) {
        float turn = 0.0f;
        // Almost on top of the target the direction means little, so the view is left alone.
        if (target && targetDistance_ > 0.2f) {
            // With x first and z second, 0 degrees points along +z and 90 along +x.
            const float wanted = glm::degrees(std::atan2(target->x - at.x, target->z - at.z));
            turn = WrapDegrees(wanted - camera->GetH());
        }
        const auto* tutorial = scene.FindObjectOfType<Cor::TutorialController>();
        const bool lesson = tutorial && tutorial->index == kLookLesson && !lookedAround_;
        if (std::abs(turn) > kAimTolerance || lesson) {
            // The camera turns at 60 degrees a second per unit of stick, times the sensitivity.
            const float rate = 60.0f * std::max(camera->horizontalAimingSpeed, 0.01f);
            // Picks the deflection that covers the turn in one hold. At sensitivity 1 a full hold
            // turns 60 * 0.2 = 12 degrees, so a turn of 6 gives 0.5, and 90 is clamped to 1 and
            // finished by later holds. The floor on the sensitivity above avoids a division by
            // zero.
            const float x = std::clamp(turn / (rate * static_cast<float>(kLookHold)), -1.0f, 1.0f);
            out.push_back(Inputs::Stick(Names::CamJoystick, x, 0.0f, kLookHold));
            lookFreeAt_ = time + kLookHold + kLift;
            // The lesson needs one look even if the view is already on target; after that only the
            // aim decides.
            lookedAround_ = lookedAround_ || lesson;
        }
    }
    if (Visible(scene, Names::MoveJoystick) && time >= moveFreeAt_) {
        const auto* tutorial = scene.FindObjectOfType<Cor::TutorialController>();
        const bool lesson = tutorial && tutorial->index == 0;
        if (targetDistance_ > kStopDistance || lesson) {
            // Close to the target the first lesson still gets a stick touch, but with no push, so
            // the hero stays where it is.
            out.push_back(Inputs::Stick(Names::MoveJoystick, 0.0f,
                                        targetDistance_ > kStopDistance ? 1.0f : 0.0f, kMoveHold));
            moveFreeAt_ = time + kMoveHold + kLift;
        }
    }
}

void BattlePlan::Fight(Platform::Scene& scene, double time, std::vector<ScriptEvent>& out) {
    const auto* tutorial = scene.FindObjectOfType<Cor::TutorialController>();
    const int lesson = tutorial ? tutorial->index : -1;
    const auto* fight = scene.FindObjectOfType<Cor::Player::PlayerFight>();
    const auto* health = fight ? fight->GetComponent<Cor::Units::HeathUnit>() : nullptr;
    const float now = health ? health->HealthAmmount() : 0.0f;
    // lastHealth_ starts below zero, so the first reading is not taken for a hit. It is updated
    // before the returns below, so a hit taken during a block does not trigger another one
    // afterwards.
    const bool struck = lastHealth_ >= 0.0f && now < lastHealth_;
    lastHealth_ = now;

    // While the block is held nothing else is pressed, and the release takes a frame of its own.
    if (releaseBlockAt_ >= 0.0) {
        if (time < releaseBlockAt_) return;
        out.push_back(Inputs::Release(Names::BlockButton));
        releaseBlockAt_ = -1.0;
        return;
    }
    const bool blockLesson = lesson == kBlockLesson;
    if ((struck || blockLesson) && Visible(scene, Names::BlockButton)) {
        out.push_back(Inputs::Press(Names::BlockButton));
        releaseBlockAt_ = time + kBlockHold;
        return;
    }
    const bool near = targetDistance_ <= kStrikeDistance;
    const auto* spell = scene.FindObjectOfType<Cor::SpellButton>();
    if (near && spell && spell->canSpell && Visible(scene, Names::SpellButton)) {
        out.push_back(Inputs::Click(Names::SpellButton));
        return;
    }
    const auto* attack = scene.FindObjectOfType<Cor::AttackButton>();
    // Only the sword is held back: a charged spell has already had its chance above. Outside the
    // tutorial lesson is -1, so nothing is held.
    const bool holdStrikes = lesson == kBlockLesson || lesson == kSpellLesson;
    if (near && !holdStrikes && attack && !attack->cantAttack && Visible(scene, Names::AttackButton))
        out.push_back(Inputs::Click(Names::AttackButton));
}

} // namespace App
