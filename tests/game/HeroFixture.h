#pragma once
// The battle scene with the hero, driven through the battle screen's own joysticks and
// buttons, and blows dealt through a weapon volume over the hero's body zones.

#include "GameFixture.h"

#include "battle/Unit.h"
#include "battle/Weapon.h"
#include "content/Layers.h"
#include "hero/BasicBehaviour.h"
#include "hero/PlayerFight.h"
#include "hero/PlayerMovement.h"
#include "hero/ThirdPersonOrbitCamBasic.h"
#include "platform/physics/Collider.h"
#include "platform/view/Animator.h"
#include "shared/SceneNames.h"

#include <map>

namespace GameTest {

class HeroFixture : public GameFixture {
protected:
    static constexpr double kBattleBegins = 3.2;
    using PlayerFight = Quillnest::Cor::Player::PlayerFight;
    using PlayerMovement = Quillnest::Cor::Player::PlayerMovement;
    using BasicBehaviour = Quillnest::Cor::Player::BasicBehaviour;
    using OrbitCamera = Quillnest::Cor::Player::ThirdPersonOrbitCamBasic;

    // Scene 3 up to just after the battle has begun.
    void LaunchBattle(std::uint64_t seed = 7) {
        Launch(3, seed);
        RunUntil(kBattleBegins + 0.05);
    }

    Platform::GameObject& Hero() { return *scene().Find(Quillnest::Cor::SceneNames::Hero); }
    glm::vec3 HeroAt() { return Hero().transform.position(); }
    PlayerFight& Fight() { return *Hero().GetComponent<PlayerFight>(); }
    PlayerMovement& Movement() { return *Hero().GetComponent<PlayerMovement>(); }
    BasicBehaviour& Manager() { return *Hero().GetComponent<BasicBehaviour>(); }
    Platform::Animator& Anim() { return *Hero().GetComponent<Platform::Animator>(); }
    OrbitCamera& Camera() { return *FindComponent<OrbitCamera>(); }
    float Health() { return Hero().GetComponent<Quillnest::Cor::Units::HeathUnit>()->HealthAmmount(); }

    // Touches the joystick `name` at its centre and holds it at axes (x, y) from this frame on.
    void Hold(const std::string& name, float x, float y) {
        auto* stick = Find(name)->GetComponent<Platform::Joystick>();
        const Platform::Rect rect = stick->ScreenRect();
        const glm::vec2 centre = rect.center();
        const int finger = fingers_.try_emplace(name, 20 + static_cast<int>(fingers_.size())).first->second;
        if (!stick->isInput) engine->QueuePointer({Platform::PointerInput::Kind::Down, finger, centre});
        engine->QueuePointer({Platform::PointerInput::Kind::Move, finger,
                              centre + glm::vec2(x, -y) * rect.size().y * stick->handleRange});
        Step();
    }
    void Lift(const std::string& name) {
        engine->QueuePointer({Platform::PointerInput::Kind::Up, fingers_.at(name), glm::vec2(0.0f)});
        Step();
    }
    void PressButton(const std::string& name) { Button(name, Platform::PointerInput::Kind::Down); }
    void ReleaseButton(const std::string& name) { Button(name, Platform::PointerInput::Kind::Up); }

    // One blow of `power` on the hero's hips: an armed enemy weapon volume appears over them
    // for a physics step.
    void Strike(float power) {
        Platform::GameObject& hips = *Hero().FindChild("HitHips");
        Platform::GameObject& blade = scene().CreateObject("TestBlade");
        blade.layer = Content::Layers::EnemyWeapon;
        blade.transform.SetLocalPosition(hips.transform.position());
        auto& volume = blade.AddComponent<Platform::BoxCollider>();
        volume.isTrigger = true;
        volume.size = glm::vec3(0.3f);
        auto& weapon = blade.AddComponent<Quillnest::Cor::Weapons::Weapon>();
        weapon._collisionWeapon = volume;
        weapon.powerWeapon = power;
        Step(3);
        scene().Destroy(blade);
        Step();
    }

private:
    void Button(const std::string& name, Platform::PointerInput::Kind kind) {
        const glm::vec2 at = Find(name)->GetComponent<Platform::UiWidget>()->ScreenRect().center();
        engine->QueuePointer({kind, 40, at});
        Step();
    }
    std::map<std::string, int> fingers_;
};

} // namespace GameTest
