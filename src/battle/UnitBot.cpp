/*
 * Drives one soldier through three stages: Wait until the battle starts, then Walk towards a
 * target or Fight within reach. Update measures whether an opponent is near and runs the current
 * stage's step, while FixedUpdate picks the stage from that measurement and asks the battle
 * controller for a target when the old one has fallen. Delayed callbacks that would set a soldier
 * moving or arm its weapon check isDie first, since it can fall before they run. Being thrown,
 * dying and winning each return the stage to Wait, which stops both steps and the stage choice.
 */
#include "battle/UnitBot.h"

#include "battle/BattleController.h"
#include "battle/BattleNames.h"
#include "battle/HitBox.h"
#include "battle/KillsCounter.h"
#include "battle/Unit.h"
#include "battle/Weapon.h"
#include "platform/core/BlockPool.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Scene.h"
#include "shared/SoundNames.h"

#include <vector>

namespace Quillnest::Cor::Units {

namespace {
// The soldier animator's parameters, looked up by id rather than hashed from their names each frame.
constexpr int kRunParameter = Platform::Animator::ParameterId(BattleNames::Run);
constexpr int kBlockParameter = Platform::Animator::ParameterId(BattleNames::Block);
constexpr int kAttackParameter = Platform::Animator::ParameterId(BattleNames::Attack);
constexpr int kDamageParameter = Platform::Animator::ParameterId(BattleNames::Damage);
constexpr int kDeadParameter = Platform::Animator::ParameterId(BattleNames::Dead);
constexpr int kPushParameter = Platform::Animator::ParameterId(BattleNames::Push);
constexpr int kVictoryParameter = Platform::Animator::ParameterId(BattleNames::Victory);
constexpr float kWalkDelayMin = 0.3f;
constexpr float kWalkDelayMax = 0.9f;
constexpr float kSwingToArm = 0.1f;
constexpr float kSoldierSwingVolume = 0.5f; // many swing at once: the hero's stands out
constexpr float kPushStrength = 5.0f;
constexpr float kFlyTime = 0.7f;
constexpr float kLieBeforeSinking = 5.0f;
constexpr float kSinkDepth = -2.0f;
constexpr float kSinkTime = 5.0f;
constexpr float kRemoveAfterSinking = 0.2f;
} // namespace

void UnitBot::Start() {
    _rb = GetComponent<Platform::Rigidbody>();
    _unit = GetComponent<Unit>();
    BattleController* controller = BattleController::Instance.For(*this);
    if (controller) controller->OnBattleStart.AddListener(*this, [this] { WalkStart(); });
    // Starts as if a swing were just spent, so the first FightStep only schedules a cooldown and
    // the first blow comes after it.
    alreadyAttacked = true;
    if (!controller || !_unit) return;
    if (_unit->Type() == UnitBattleType::Allies)
        controller->OnBattleWin.AddListener(*this, [this] { VictoryReaction(); });
    else if (_unit->Type() == UnitBattleType::Enemy)
        controller->OnBattleLose.AddListener(*this, [this] { VictoryReaction(); });
}

void UnitBot::SetupTarget(Unit* unit) {
    _targetUnit = unit;
}

// A target that is missing or no longer exists counts as fallen, so callers need no separate null
// case.
bool UnitBot::TargetFallen() const {
    const Unit* target = _targetUnit.Get();
    return !target || target->IsDie();
}

void UnitBot::AgentEnabled(bool enabled) {
    if (_agent) _agent->SetEnabled(enabled);
}

void UnitBot::SetRun(bool run) {
    if (_animUnit) _animUnit->SetBool(kRunParameter, run);
}

void UnitBot::WalkStart() {
    Invoke([this] { Walk(); }, engine().random().Range(kWalkDelayMin, kWalkDelayMax));
}

void UnitBot::Walk() {
    if (isDie) return; // fell before setting off
    // Leaving Wait is also what lets FixedUpdate begin choosing stages.
    _stageUnit = StageUnit::Walk;
    if (Unit* target = _targetUnit.Get(); target && _agent && _agent->enabled())
        (void)_agent->SetDestination(target->transform().position());
}

void UnitBot::Update() {
    // Any opponent counts, not only the target.
    Platform::PhysicsWorld& world = Platform::PhysicsSystem::Of(scene()).world();
    playerInAttackRange = world.AnyOverlapSphere(transform().position(), attackRange, whatIsEnemy);
    if (_stageUnit == StageUnit::Fight)
        FightStep();
    else if (_stageUnit == StageUnit::Walk)
        MovementStep();
}

void UnitBot::FixedUpdate() {
    if (_stageUnit == StageUnit::Wait || isDie) return;
    if (playerInAttackRange) {
        // A living target far away still gives Fight if some other opponent is in range; a fallen
        // target gives Walk even with opponents near.
        if (!isEnd) _stageUnit = TargetFallen() ? StageUnit::Walk : StageUnit::Fight;
    } else {
        // The default attackRange of 1.2 exceeds kFightDistance of 1.0, so a soldier that
        // MovementStep stopped beside its target normally stays in Fight instead of flipping back
        // here.
        _stageUnit = StageUnit::Walk;
    }
    // Repeats on every fixed step until the soldier has a living target.
    if (TargetFallen()) {
        playerInAttackRange = false;
        _stageUnit = StageUnit::Walk;
        if (BattleController* controller = BattleController::Instance.For(*this); controller && _unit)
            controller->SetupUnit(*_unit);
    }
    // Reached when a soldier was in the air at the win: landing puts it back to Walk with its
    // agent on, and this halts it again.
    if (isEnd) {
        SetRun(false);
        if (_animUnit) _animUnit->SetBool(kBlockParameter, false);
        AgentEnabled(false);
    }
}

void UnitBot::MovementStep() {
    Unit* target = _targetUnit.Get();
    if (isFly || isDie || isEnd || !target) return;
    const glm::vec3 goal = target->transform().position();
    if (_agent && _agent->enabled()) (void)_agent->SetDestination(goal);
    SetRun(true);
    if (_animUnit) _animUnit->SetBool(kBlockParameter, false);
    if (glm::distance(transform().position(), goal) < kFightDistance) {
        _stageUnit = StageUnit::Fight;
        SetRun(false);
    }
}

void UnitBot::FightStep() {
    if (isFly || isDie || isEnd) return;
    const glm::vec3 here = transform().position();
    // Its own position as destination holds the soldier in place while the agent stays enabled for
    // the next walk.
    if (_agent && _agent->enabled()) (void)_agent->SetDestination(here);
    SetRun(false);
    if (const Unit* target = _targetUnit.Get()) {
        // The target's point is taken at the soldier's own height so that it turns without
        // tilting; standing on the same spot gives no direction to face, hence the check below.
        const glm::vec3 level(target->transform().position().x, here.y, target->transform().position().z);
        const glm::vec3 to = level - here;
        if (to.x * to.x + to.z * to.z > 1e-8f) transform().LookAt(level);
    }
    // Drawn on every fight step though used only when a reset is scheduled, so moving it would
    // change how many numbers the shared generator gives out.
    const float coolDown = engine().random().Range(minTimeAttack, maxTimeAttack);
    if (!alreadyAttacked) {
        if (_animUnit) {
            _animUnit->SetTrigger(kAttackParameter);
            _animUnit->SetBool(kBlockParameter, true);
        }
        alreadyAttacked = true;
        attack = false;
        engine().sound().Play(SoundNames::Swing, {kSoldierSwingVolume});
        Invoke([this] { Attack(); }, kSwingToArm);
    }
    // Keeps one reset pending per swing. With a cooldown of 1.5, a swing at 0 arms the weapon at
    // 0.1, clears alreadyAttacked at 1.5, and the next fight step swings again.
    if (!attack) {
        attack = true;
        Invoke([this] { ResetAttack(); }, coolDown);
    }
}

void UnitBot::Attack() {
    // A swing begun just before the fall must not arm the fallen soldier's weapon.
    if (isDie) return;
    if (_weapon) _weapon->AttackActive(true);
}

void UnitBot::ResetAttack() {
    alreadyAttacked = false;
}

void UnitBot::OnTriggerEnter(Platform::Collider& other) {
    Unit* newcomer = other.gameObject().GetComponent<Unit>();
    if (!newcomer || newcomer->IsDie() || !_unit) return;
    const UnitBattleType own = _unit->Type();
    if (newcomer->Type() == own) return;
    // The hero has his own type but is on the allies' side, so allies must not turn on him. Any
    // other living opponent replaces the current target, even one still standing.
    if (own == UnitBattleType::Allies && newcomer->Type() == UnitBattleType::Player) return;
    _targetUnit = newcomer;
}

void UnitBot::PushBot(const glm::vec3& pushDirection) {
    // Ignoring a throw during flight keeps a single IE_ReturnToFight running, so an earlier one
    // cannot end a later flight.
    if (isFly || isDie || (_unit && _unit->Type() == UnitBattleType::Allies)) return;
    _stageUnit = StageUnit::Wait;
    isFly = true;
    if (_animUnit) _animUnit->SetTrigger(kPushParameter);
    AgentEnabled(false);
    if (_rb) {
        _rb->SetKinematic(false);
        const glm::vec3 here = transform().position();
        // The push grows with distance from the attacker: a soldier at x = 3 and an attacker at x
        // = 1 give (3 - 1) * 5 = 10 along x.
        _rb->AddImpulse(
            {(here.x - pushDirection.x) * kPushStrength, here.y, (here.z - pushDirection.z) * kPushStrength});
    }
    StartSequence(IE_ReturnToFight());
}

Platform::Sequence UnitBot::IE_ReturnToFight() {
    co_await Platform::Wait(kFlyTime);
    isFly = false;
    if (!isDie) { // a soldier that fell in the air stays down
        AgentEnabled(true);
        _stageUnit = StageUnit::Walk;
    }
    // Done for the fallen too, so physics stops moving the body before it sinks.
    if (_rb) _rb->SetKinematic(true);
}

void UnitBot::DamageImpact() {
    if (_animUnit) _animUnit->SetTrigger(kDamageParameter);
}

void UnitBot::DeadUnit() {
    if (isDie) return;
    const int defaultLayer = Platform::PhysicsSystem::Of(scene()).layers().Find(BattleNames::DefaultLayer);
    gameObject().layer = defaultLayer >= 0 ? defaultLayer : 0;
    // Set before UnitDie below, so a call that comes back here while the battle is being decided
    // returns at once.
    isDie = true;
    const Unit* target = _targetUnit.Get();
    // The kill is credited by whom the soldier was targeting when it fell, not by who struck the
    // blow.
    if (_unit && _unit->Type() != UnitBattleType::Allies && target &&
        target->Type() == UnitBattleType::Player)
        Player::KillsCounter::Instance.With(*this, [](Player::KillsCounter& kills) { kills.AddKills(); });

    Platform::PooledVector<Platform::Collider*> colliders;
    gameObject().GetComponents(colliders);
    for (Platform::Collider* c : colliders)
        c->SetEnabled(false);
    if (_unit) _unit->UnitDie(); // may decide the battle
    if (_weapon) _weapon->AttackActive(false);
    _stageUnit = StageUnit::Wait;
    if (_animUnit) _animUnit->SetTrigger(kDeadParameter);
    AgentEnabled(false);

    Platform::PooledVector<HitBox*> hitBoxes;
    gameObject().GetComponentsInChildren(hitBoxes, true);
    for (HitBox* hitBox : hitBoxes) {
        colliders.clear();
        hitBox->gameObject().GetComponents(colliders);
        for (Platform::Collider* c : colliders)
            c->SetEnabled(false);
    }
    if (Platform::GameObject* pool = dieBlood.Get()) {
        pool->SetActive(true);
        // Detached so that the blood stays behind when the body sinks and is destroyed.
        pool->SetParent(nullptr, true);
    }
    StartSequence(IE_Die());
}

void UnitBot::VictoryReaction() {
    _stageUnit = StageUnit::Wait;
    AgentEnabled(false);
    SetRun(false);
    if (_animUnit) _animUnit->SetTrigger(kVictoryParameter);
    isEnd = true;
}

Platform::Sequence UnitBot::IE_Die() {
    co_await Platform::Wait(kLieBeforeSinking);
    // The handle alone is small enough for the callback to be stored without an allocation.
    const Platform::Handle<Platform::GameObject> body(gameObject());
    // The body is gone about 10.2 seconds after the fall: 5 lying, 5 sinking and 0.2 before
    // removal.
    scene().tweens().MoveY(gameObject(), kSinkDepth, kSinkTime).OnComplete([body] {
        if (body) body->scene().Destroy(*body, kRemoveAfterSinking);
    });
}

} // namespace Quillnest::Cor::Units
