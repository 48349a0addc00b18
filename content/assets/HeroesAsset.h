#pragma once
// heroes.json: the four heroes by hero index (the same index in every hero-indexed list):
// each one's save identifier, start stats, attack moves and look, and the tuning of the
// battle controls that every hero shares.

#include <array>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Content {

class AssetJson;

// One attack move: the animator trigger that starts it and the swing it plays.
struct AttackMove {
    enum class Path { Forehand, Backhand, Overhead };
    std::string name;
    Path path = Path::Forehand;
    float arc = 140.0f;    // degrees
    float duration = 0.7f; // seconds
};

struct HeroTemplateAsset {
    std::string idHero; // the suffix of the hero's save keys
    std::string title;  // shown in the store
    int heroType = 0;   // HeroType
    // Start values, the defaults before anything is saved.
    float level = 1.0f;
    float spell = 10.0f; // recharge time in seconds
    float health = 300.0f;
    float power = 20.0f;
    int progress = 0;
    std::vector<AttackMove> attackMoves; // at least two
    float runSpeed = 4.5f;               // metres per second at full speed
    // Look.
    glm::vec3 armour{1.0f}, trim{1.0f}, blade{0.85f, 0.87f, 0.9f};
    float scale = 1.0f;
    bool twoBlades = false; // a second weapon in the left hand instead of a shield
};

// What every hero's controls share.
struct HeroControlsAsset {
    float dilayAttack = 0.5f; // seconds the attack button drops clicks after one
    float runFov = 70.0f;     // the camera's view after a long forward run
    float timeSprint = 1.5f;  // seconds of forward hold before it
    float fieldOfView = 55.0f;
};

struct HeroesAsset {
    static constexpr const char* kFile = "heroes.json";
    std::array<HeroTemplateAsset, 4> heroes; // by hero index
    HeroControlsAsset controls;
};

HeroesAsset ReadHeroesAsset(const AssetJson& json);

} // namespace Content
