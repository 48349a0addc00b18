#pragma once

#include "battle/FighterReactions.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace Quillnest::Cor::Weapons {
class Weapon;
}

namespace Quillnest::Cor::Units {

class Unit;

// A soldier of either side: waits for the battle, walks to its target, fights whatever
// opponent comes within reach, takes a new target when its own falls, can be thrown back by
// the hero's spell (enemies only), dies, sinks away, and celebrates its side's win.
class UnitBot final : public FighterReactions {
public:
    enum class StageUnit { Wait = 0, Walk = 1, Fight = 2 };

    // The soldier stands still until it is this close to its target.
    static constexpr float kFightDistance = 1.0f;

    StageUnit _stageUnit = StageUnit::Wait;
    std::uint32_t whatIsGround = 0; // layer mask; no rule reads it
    std::uint32_t whatIsEnemy = 0;  // layer mask of the opponents' bodies
    Platform::Handle<Platform::NavMeshAgent> _agent;
    Platform::Handle<Platform::Animator> _animUnit;
    Platform::Handle<Unit> _targetUnit;
    Platform::Handle<Weapons::Weapon> _weapon;
    float minTimeAttack = 1.0f;
    float maxTimeAttack = 2.0f;
    bool alreadyAttacked = true;
    float attackRange = 1.2f;
    bool playerInAttackRange = false;
    Platform::Handle<Platform::GameObject> dieBlood;
    bool isFly = false;
    bool isDie = false;
    bool isEnd = false;
    Platform::Handle<Platform::Rigidbody> _rb;
    Platform::Handle<Unit> _unit;
    bool attack = false;

    StageUnit Stage() const { return _stageUnit; }
    Unit* Target() const { return _targetUnit.Get(); }

    void SetupTarget(Unit* unit);
    void PushBot(const glm::vec3& pushDirection);
    void DeadUnit();

    Kind FighterKind() const override { return Kind::Soldier; }
    void DamageImpact() override;
    void Die() override { DeadUnit(); }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    void WalkStart();
    void VictoryReaction();
    void Walk();
    void Attack();
    void ResetAttack();
    void MovementStep();
    void FightStep();
    bool TargetFallen() const;
    void AgentEnabled(bool enabled);
    void SetRun(bool run);
    Platform::Sequence IE_ReturnToFight();
    Platform::Sequence IE_Die();
};

} // namespace Quillnest::Cor::Units
