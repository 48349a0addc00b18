#include "content/Layers.h"

namespace Content::Layers {

namespace {
constexpr int kBattleLayers[] = {Allies,       Enemy,       Hero,         AlliesHitBox, EnemyHitBox,
                                 AlliesWeapon, EnemyWeapon, AlliesSensor, EnemySensor,  Wall};
} // namespace

void Register(Platform::PhysicsLayers& layers) {
    layers.Define(Default, "Default");
    layers.Define(Ground, "Ground");
    layers.Define(Units, "Units");
    layers.Define(Allies, "Allies");
    layers.Define(Enemy, "Enemy");
    layers.Define(Ui, "UI");
    layers.Define(Hero, "Hero");
    layers.Define(AlliesHitBox, "AlliesHitBox");
    layers.Define(EnemyHitBox, "EnemyHitBox");
    layers.Define(AlliesWeapon, "AlliesWeapon");
    layers.Define(EnemyWeapon, "EnemyWeapon");
    layers.Define(AlliesSensor, "AlliesSensor");
    layers.Define(EnemySensor, "EnemySensor");
    layers.Define(Wall, "Wall");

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
