#pragma once
// The built-in player's plan in a battle (and in the training battle of a first launch): walk
// the hero to the nearest enemy with the movement stick while the camera stick turns the view
// onto it, attack whenever the attack is ready, block while struck, cast the spell once it is
// charged, and claim the reward. Every input is one a script could give.

#include "app/InputScript.h"
#include "platform/scene/Scene.h"

#include <vector>

namespace App {

class BattlePlan {
public:
    // An idle hero only claims the reward: what the army does alone.
    explicit BattlePlan(bool idleHero) : idleHero_(idleHero) {}

    // The inputs for the frame at `time`.
    std::vector<ScriptEvent> Next(Platform::Scene& scene, double time);

private:
    void Steer(Platform::Scene& scene, double time, std::vector<ScriptEvent>& out);
    void Fight(Platform::Scene& scene, double time, std::vector<ScriptEvent>& out);

    bool idleHero_;
    double moveFreeAt_ = 0.0; // when the last stick hold has lifted
    double lookFreeAt_ = 0.0;
    double releaseBlockAt_ = -1.0; // while the block button is held
    float lastHealth_ = -1.0f;
    double claimAt_ = -1.0;
    bool claimed_ = false;
    bool lookedAround_ = false;
    float targetDistance_ = 1e9f;
};

} // namespace App
