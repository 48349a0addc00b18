#pragma once
// Battles in virtual time: a bare arena (flat ground, its navmesh, a battle controller) that a
// test fills with the game's own fighter templates, and a striker, a bare weapon volume that
// the test carries over a hit box and arms, as a swing would.

#include "../GameFixture.h"
#include "battle/BattleController.h"
#include "battle/HeathUnit.h"
#include "battle/HitBox.h"
#include "battle/Unit.h"
#include "battle/UnitBot.h"
#include "battle/Weapon.h"
#include "content/Layers.h"
#include "content/templates/ArmySoldiers.h"
#include "content/templates/BloodSplash.h"
#include "content/templates/HeroStandIn.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"

#include <functional>
#include <vector>

namespace BattleTest {

namespace Cor = Quillnest::Cor;
using Cor::BattleController;
using Cor::Units::HeathUnit;
using Cor::Units::HitBox;
using Cor::Units::Unit;
using Cor::Units::UnitBot;
using Cor::Weapons::Weapon;
using Platform::GameObject;
using Platform::Handle;
using Stage = UnitBot::StageUnit;

inline constexpr int kArenaScene = 90;

class BattleFixture : public GameTest::GameFixture {
protected:
    std::vector<Handle<GameObject>> allies, enemies;
    Handle<GameObject> hero;

    // Loads the arena; `fill` adds fighters with the helpers below while the scene is built.
    void LaunchArena(const std::function<void(Platform::Scene&)>& fill, std::uint64_t seed = 7) {
        allies.clear();
        enemies.clear();
        hero = nullptr;
        Boot(store, seed);
        engine->RegisterScene(kArenaScene, [this, fill](Platform::Scene& scene) {
            GameObject& ground = scene.CreateObject("ArenaGround");
            ground.layer = Content::Layers::Ground;
            auto& floor = ground.AddComponent<Platform::BoxCollider>();
            floor.center = {0.0f, -0.25f, 0.0f};
            floor.size = {80.0f, 0.5f, 80.0f};
            ground.AddComponent<Platform::NavMeshSurface>().groundBoxes.push_back({floor.center, floor.size});
            scene.CreateObject("Referee").AddComponent<BattleController>();
            fill(scene);
        });
        engine->LoadSceneNow(kArenaScene);
    }

    GameObject& AddSoldier(Platform::Scene& scene, Content::Side side, int level, glm::vec3 at) {
        const float yaw = side == Content::Side::Allies ? 0.0f : 180.0f;
        GameObject& soldier = scene.Instantiate(Content::SoldierTemplate(assets, side, level), at,
                                                Platform::EulerToQuat({0.0f, yaw, 0.0f}));
        (side == Content::Side::Allies ? allies : enemies).push_back(soldier);
        return soldier;
    }
    GameObject& AddHero(Platform::Scene& scene, glm::vec3 at) {
        GameObject& h = scene.Instantiate(Content::HeroStandIn(assets), at, glm::quat(1, 0, 0, 0));
        hero = h;
        return h;
    }

    static UnitBot& Bot(const Handle<GameObject>& o) { return *o->GetComponent<UnitBot>(); }
    static Unit& UnitOf(const Handle<GameObject>& o) { return *o->GetComponent<Unit>(); }
    static HeathUnit& Health(const Handle<GameObject>& o) { return *o->GetComponent<HeathUnit>(); }
    static Unit* Target(const Handle<GameObject>& o) { return Bot(o).Target(); }
    static HitBox& Zone(const Handle<GameObject>& o, const char* name) {
        return *o->FindChild(name)->GetComponent<HitBox>();
    }
    BattleController& Controller() { return *BattleController::Instance.Get(); }

    // Runs frames until `count` more physics steps have run.
    void StepPhysics(int count = 1) {
        const long long until = engine->fixedStepCount() + count;
        while (engine->fixedStepCount() < until)
            Step();
    }
    void RunUntilBattleStart() {
        while (CountLines("event OnBattleStart") == 0)
            Step();
    }

    // A weapon volume on a bare kinematic holder: `layer` decides whose hit boxes it reaches.
    // The blade stands `reach` from its holder (the point a spell throws soldiers away from).
    Weapon& MakeStriker(int layer, float power, glm::vec3 size = glm::vec3(0.3f), bool playerWeapon = false,
                        glm::vec3 reach = glm::vec3(0.0f)) {
        Weapon* made = nullptr;
        // Built whole before it wakes, as a template is: colliders take their shape on waking.
        scene().Instantiate(
            [&](GameObject& holder) {
                holder.name = "StrikerHolder";
                holder.AddComponent<Platform::Rigidbody>().isKinematic = true;
                GameObject& blade = holder.scene().CreateObject("Striker", &holder);
                blade.transform.SetLocalPosition(reach);
                blade.layer = layer;
                auto& volume = blade.AddComponent<Platform::BoxCollider>();
                volume.isTrigger = true;
                volume.size = size;
                volume.SetEnabled(false);
                auto& weapon = blade.AddComponent<Weapon>();
                weapon._collisionWeapon = volume;
                weapon.powerWeapon = power;
                weapon.isPlayerWeapon = playerWeapon;
                made = &weapon;
            },
            {0.0f, 50.0f, 0.0f}, glm::quat(1, 0, 0, 0)); // out of the way until used
        return *made;
    }
    // Carries the (disarmed) striker over `where`, arms it and lets the physics step see it.
    void StrikeAt(Weapon& striker, glm::vec3 where) {
        striker.AttackActive(false);
        MoveBlade(striker, where);
        StepPhysics();
        striker.AttackActive(true);
        StepPhysics();
    }
    // Puts the blade's centre at `where`, armed or not.
    static void MoveBlade(Weapon& striker, glm::vec3 where) {
        striker.gameObject().parent()->transform.SetPosition(where - striker.transform().localPosition());
    }
    void Strike(Weapon& striker, HitBox& zone) { StrikeAt(striker, zone.transform().position()); }
    // A blow that fells any soldier of the battle.
    void Fell(const Handle<GameObject>& fighter) {
        const bool enemy = UnitOf(fighter).Type() == Cor::Units::UnitBattleType::Enemy;
        Weapon& striker =
            MakeStriker(enemy ? Content::Layers::AlliesWeapon : Content::Layers::EnemyWeapon, 1e9f);
        Strike(striker, Zone(fighter, "HitHips"));
        scene().Destroy(*striker.gameObject().parent());
    }
};

} // namespace BattleTest
