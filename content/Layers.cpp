#include "content/Layers.h"

#include <cassert>
#include <utility>

namespace Content::Layers {

namespace {
constexpr std::pair<int, const char*> kNames[] = {
    {Default, "Default"},
    {Ground, "Ground"},
    {Units, "Units"},
    {Allies, "Allies"},
    {Enemy, "Enemy"},
    {Ui, "UI"},
    {Hero, "Hero"},
    {AlliesHitBox, "AlliesHitBox"},
    {EnemyHitBox, "EnemyHitBox"},
    {AlliesWeapon, "AlliesWeapon"},
    {EnemyWeapon, "EnemyWeapon"},
    {AlliesSensor, "AlliesSensor"},
    {EnemySensor, "EnemySensor"},
    {Wall, "Wall"},
};
constexpr int kBattleLayers[] = {Allies,       Enemy,       Hero,         AlliesHitBox, EnemyHitBox,
                                 AlliesWeapon, EnemyWeapon, AlliesSensor, EnemySensor,  Wall};
} // namespace

void Register(Platform::PhysicsLayers& layers) {
    for (const auto& [index, name] : kNames) {
        [[maybe_unused]] const bool defined = layers.Define(index, name);
        assert(defined && "every layer number and name is used once");
    }

    // The battle layers start apart from everything; the pairs below are all that meet.
    for (int battle : kBattleLayers)
        for (int other = 0; other < Platform::PhysicsLayers::kCount; ++other)
            layers.SetCollision(battle, other, false);

    // Blows: each side's weapons reach the other side's body zones only.
    layers.SetCollision(AlliesWeapon, EnemyHitBox, true);
    layers.SetCollision(EnemyWeapon, AlliesHitBox, true);
    // Newcomers: each side's sensors notice the other side's bodies.
    layers.SetCollision(AlliesSensor, Enemy, true);
    layers.SetCollision(EnemySensor, Allies, true);
    layers.SetCollision(EnemySensor, Hero, true);
    // Bodies: the two sides shove each other; a thrown soldier lands on the ground and
    // bounces off the walls.
    layers.SetCollision(Allies, Enemy, true);
    layers.SetCollision(Enemy, Hero, true);
    for (int body : {Allies, Enemy, Hero}) {
        layers.SetCollision(body, Ground, true);
        layers.SetCollision(body, Wall, true);
        layers.SetCollision(body, Default, true);
    }
}

} // namespace Content::Layers
