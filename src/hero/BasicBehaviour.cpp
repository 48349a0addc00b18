/*
 * Chooses which of the hero's movement behaviours runs and supplies the input they can read. Awake
 * caches components and the ground mask, Start subscribes to the battle events and locks input,
 * and Update turns the axes into animator values, camera zoom and facing. FixedUpdate and
 * LateUpdate both go through RunBehaviours, which chooses by currentBehaviour, the overriding list
 * and behaviourLocked; the register, override and lock methods steer that choice.
 */
#include "hero/BasicBehaviour.h"

#include "battle/BattleController.h"
#include "hero/GenericBehaviour.h"
#include "hero/HeroNames.h"
#include "hero/ThirdPersonOrbitCamBasic.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace Quillnest::Cor::Player {

namespace {
// Half the size of the collider's bounds, in world units.
glm::vec3 ExtentsOf(const Platform::Collider* collider) {
    if (!collider) return glm::vec3(0.0f);
    const glm::vec3 scale = glm::abs(collider->transform().lossyScale());
    if (auto* capsule = dynamic_cast<const Platform::CapsuleCollider*>(collider)) {
        const float radius = capsule->radius * std::max(scale.x, scale.z);
        // A capsule shorter than its diameter is a sphere, so the half height never drops below
        // the radius: radius 0.5 and height 2 at scale 1 give (0.5, 1, 0.5).
        return {radius, std::max(capsule->height * 0.5f * scale.y, radius), radius};
    }
    if (auto* sphere = dynamic_cast<const Platform::SphereCollider*>(collider))
        return glm::vec3(sphere->radius * std::max({scale.x, scale.y, scale.z}));
    if (auto* box = dynamic_cast<const Platform::BoxCollider*>(collider)) return box->size * 0.5f * scale;
    // Zero extents, here and for a missing collider, make IsGrounded answer false.
    return glm::vec3(0.0f);
}
} // namespace

void BasicBehaviour::Awake() {
    // Anything subscribed before this Awake is dropped, so behaviours must subscribe after it.
    behaviours.clear();
    overridingBehaviours.clear();
    anim = GetComponent<Platform::Animator>();
    hFloat = Platform::Animator::ParameterId(HeroNames::H);
    vFloat = Platform::Animator::ParameterId(HeroNames::V);
    camScript = scene().FindObjectOfType<ThirdPersonOrbitCamBasic>();
    if (ThirdPersonOrbitCamBasic* cam = camScript.Get()) {
        playerCamera = cam->gameObject();
        point = cam->Aim();
    }
    rBody = GetComponent<Platform::Rigidbody>();
    groundedBool = Platform::Animator::ParameterId(HeroNames::Grounded);
    colExtents = ExtentsOf(GetComponent<Platform::Collider>());
    // The cast starts inside the hero's own body: the hero's layer is left out of it.
    groundMask_ = ~(1u << static_cast<unsigned>(gameObject().layer));
}

void BasicBehaviour::Start() {
    if (BattleController* battle = BattleController::Instance.For(*this)) {
        battle->OnBattleStart.AddListener(*this, [this] { PlayerStart(); });
        battle->OnBattleLose.AddListener(*this, [this] { PlayerStop(); });
        battle->OnBattleWin.AddListener(*this, [this] { PlayerWin(); });
    }
    // Set even without a battle controller; the axes then stay at zero until PlayerStart is
    // called.
    isLock = true;
}

void BasicBehaviour::PlayerStart() {
    isLock = false;
    if (Platform::Animator* a = anim.Get()) a->SetTrigger(HeroNames::ToBattle);
}

void BasicBehaviour::PlayerStop() {
    isLock = true;
}

void BasicBehaviour::PlayerWin() {
    if (Platform::Animator* a = anim.Get()) a->SetTrigger(HeroNames::Stop);
    isLock = true;
}

void BasicBehaviour::SubscribeBehaviour(GenericBehaviour& behaviour) {
    behaviours.emplace_back(behaviour);
}

void BasicBehaviour::RegisterDefaultBehaviour(int behaviourCode) {
    defaultBehaviour = behaviourCode;
    currentBehaviour = behaviourCode;
}

void BasicBehaviour::RegisterBehaviour(int behaviourCode) {
    // A behaviour takes over only from the default one. With default 1 and current 2, registering
    // 3 changes nothing until 2 is unregistered.
    if (currentBehaviour == defaultBehaviour) currentBehaviour = behaviourCode;
}

void BasicBehaviour::UnregisterBehaviour(int behaviourCode) {
    if (currentBehaviour == behaviourCode) currentBehaviour = defaultBehaviour;
}

bool BasicBehaviour::OverrideWithBehaviour(GenericBehaviour& behaviour) {
    if (IsOverriding(&behaviour)) return false;
    // Only the first override notifies the current behaviour; later ones arrive when it is already
    // overridden.
    if (overridingBehaviours.empty()) {
        for (const auto& handle : behaviours) {
            GenericBehaviour* b = handle.Get();
            if (b && b->IsActiveAndEnabled() && IsCurrentBehaviour(b->GetBehaviourCode())) {
                b->OnOverride();
                break;
            }
        }
    }
    overridingBehaviours.emplace_back(behaviour);
    return true;
}

bool BasicBehaviour::RevokeOverridingBehaviour(GenericBehaviour& behaviour) {
    auto it = std::find_if(overridingBehaviours.begin(), overridingBehaviours.end(),
                           [&behaviour](const auto& h) { return h.Get() == &behaviour; });
    if (it == overridingBehaviours.end()) return false;
    overridingBehaviours.erase(it);
    return true;
}

bool BasicBehaviour::IsOverriding(const GenericBehaviour* behaviour) const {
    // Null asks whether anything overrides at all.
    if (!behaviour) return !overridingBehaviours.empty();
    return std::any_of(overridingBehaviours.begin(), overridingBehaviours.end(),
                       [behaviour](const auto& h) { return h.Get() == behaviour; });
}

bool BasicBehaviour::GetTempLockStatus(int behaviourCode) const {
    // With the reservation held by 5, code 5 gets false and code 3 gets true. The default argument
    // 0 asks whether anyone holds it.
    return behaviourLocked != 0 && behaviourLocked != behaviourCode;
}

void BasicBehaviour::LockTempBehaviour(int behaviourCode) {
    // The first caller keeps the reservation; a later one is ignored without notice, so it should
    // ask GetTempLockStatus.
    if (behaviourLocked == 0) behaviourLocked = behaviourCode;
}

void BasicBehaviour::UnlockTempBehaviour(int behaviourCode) {
    if (behaviourLocked == behaviourCode) behaviourLocked = 0;
}

bool BasicBehaviour::CanSprint() const {
    for (const auto& list : {&behaviours, &overridingBehaviours})
        for (const auto& handle : *list)
            if (const GenericBehaviour* b = handle.Get(); b && !b->AllowSprint()) return false;
    return true;
}

bool BasicBehaviour::IsGrounded() const {
    const float radius = colExtents.x;
    // Written as a negation so that a NaN radius is rejected too.
    if (!(radius > 0.0f)) return false;
    Platform::PhysicsSystem& physics = Platform::PhysicsSystem::Of(scene());
    // For radius 0.5 the sphere's centre starts 1.0 above the position and travels 0.7 down, so
    // its lowest point ends 0.2 below the position. That margin keeps small gaps from counting as
    // air.
    const glm::vec3 origin = transform().position() + glm::vec3(0.0f, 2.0f * radius, 0.0f);
    return physics.world()
        .SphereCast(origin, radius, glm::vec3(0.0f, -1.0f, 0.0f), radius + 0.2f, groundMask_)
        .has_value();
}

// Each call turns by the fraction turnSmoothing of the remaining angle: at 0.06, a 100 degree gap
// closes by 6 degrees, then by 6 percent of what is left.
void BasicBehaviour::Repositioning() {
    if (glm::dot(lastDirection, lastDirection) < 1e-10f) return;
    lastDirection.y = 0.0f;
    // Tested again because a purely vertical direction is now zero, and normalizing it would give
    // NaN.
    if (glm::dot(lastDirection, lastDirection) < 1e-10f) return;
    const glm::quat target = glm::quatLookAtLH(glm::normalize(lastDirection), glm::vec3(0, 1, 0));
    // The body follows its transform at the next physics step.
    transform().SetRotation(glm::slerp(transform().rotation(), target, turnSmoothing));
}

void BasicBehaviour::Update() {
    // While locked, only the axes are reset; the animator, camera and facing steps below are
    // skipped.
    if (isLock) {
        h = 0.0f;
        v = 0.0f;
        return;
    }
    if (isEditor) {
        const glm::vec2 keys = engine().keyboardAxes();
        h = keys.x;
        v = keys.y;
    } else if (const Platform::Joystick* stick = _joystick.Get()) {
        h = stick->Horizontal();
        v = stick->Vertical();
    } else {
        h = 0.0f;
        v = 0.0f;
    }
    const float dt = time().deltaTime;
    if (Platform::Animator* a = anim.Get()) {
        a->SetFloat(hFloat, h, 0.1f, dt);
        a->SetFloat(vFloat, v, 0.1f, dt);
    }

    ThirdPersonOrbitCamBasic* cam = camScript.Get();
    // The timer needs unbroken forward input: one frame below 0.9 clears it and restores the
    // default view. At the default timeSprint the view widens after 1.5 seconds.
    if (v >= 0.9f) {
        timeRun += dt;
        if (timeRun >= timeSprint && cam) cam->targetFOV = runFov;
    } else {
        timeRun = 0.0f;
        if (cam) cam->targetFOV = cam->defaultFOV;
    }

    if (Platform::Animator* a = anim.Get()) a->SetBool(groundedBool, IsGrounded());

    if (const Platform::GameObject* aim = point.Get()) {
        const glm::vec3 own = transform().position();
        const glm::vec3 target = aim->transform.position();
        const glm::vec3 flat(target.x - own.x, 0.0f, target.z - own.z);
        // Height is left out so the hero stays upright; an aim point straight above or below gives
        // no direction, and the rotation is kept.
        if (glm::dot(flat, flat) > 1e-8f)
            transform().SetRotation(glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0, 1, 0)));
    }
}

template <class Step> bool BasicBehaviour::RunBehaviours(Step step) {
    bool anyActive = false;
    // A positive reservation brings the normal list back even while overrides exist.
    if (behaviourLocked > 0 || overridingBehaviours.empty()) {
        // Looping by index, with the size read each time, stays valid if a step adds or removes
        // entries.
        for (size_t i = 0; i < behaviours.size(); ++i) {
            GenericBehaviour* b = behaviours[i].Get();
            if (b && b->IsActiveAndEnabled() && currentBehaviour == b->GetBehaviourCode()) {
                anyActive = true;
                step(*b);
            }
        }
    } else {
        for (size_t i = 0; i < overridingBehaviours.size(); ++i)
            if (GenericBehaviour* b = overridingBehaviours[i].Get()) step(*b);
    }
    return anyActive;
}

void BasicBehaviour::FixedUpdate() {
    const bool anyActive = RunBehaviours([](GenericBehaviour& b) { b.LocalFixedUpdate(); });
    // The result is also false when overrides ran, so the list is checked separately before this
    // idle fallback restores gravity and turns the hero.
    if (!anyActive && overridingBehaviours.empty()) {
        if (Platform::Rigidbody* body = rBody.Get()) body->SetUseGravity(true);
        Repositioning();
    }
}

void BasicBehaviour::LateUpdate() {
    RunBehaviours([](GenericBehaviour& b) { b.LocalLateUpdate(); });
}

} // namespace Quillnest::Cor::Player
