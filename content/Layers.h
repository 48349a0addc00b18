#pragma once
// The game's physics layers and which of them collide. Content registers them with the
// engine once, before any scene is built; builders use the indices below.
//
// In battle a side's weapons touch only the other side's hit boxes, a side's newcomer
// sensors only the other side's bodies, and bodies stand on the ground and keep out of the
// walls. Every pair not listed in Register collides with nothing of the battle.

#include "platform/physics/PhysicsLayers.h"

namespace Content::Layers {

inline constexpr int Default = 0; // also where a fallen soldier goes
inline constexpr int Ground = 1;
inline constexpr int Units = 2;  // the grid's draggable soldiers
inline constexpr int Allies = 3; // allied soldiers' bodies
inline constexpr int Enemy = 4;  // enemy soldiers' bodies
inline constexpr int Ui = 5;
inline constexpr int Hero = 6;          // the hero's body
inline constexpr int AlliesHitBox = 7;  // body zones of allied soldiers and the hero
inline constexpr int EnemyHitBox = 8;   // body zones of enemy soldiers
inline constexpr int AlliesWeapon = 9;  // weapons of allied soldiers and the hero
inline constexpr int EnemyWeapon = 10;  // weapons of enemy soldiers
inline constexpr int AlliesSensor = 11; // allied soldiers' newcomer volumes
inline constexpr int EnemySensor = 12;  // enemy soldiers' newcomer volumes
inline constexpr int Wall = 13;

void Register(Platform::PhysicsLayers& layers);

} // namespace Content::Layers
