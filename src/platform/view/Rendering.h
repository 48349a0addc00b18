#pragma once
// What the renderer reads of a scene object: its mesh, material and effects. The engine
// itself never draws.

#include "platform/core/BlockPool.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane };

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    std::map<std::string, float> floats;

    float GetFloat(const std::string& property) const {
        auto it = floats.find(property);
        return it == floats.end() ? 0.0f : it->second;
    }
    void SetFloat(const std::string& property, float value) { floats[property] = value; }
};

using MaterialRef = std::shared_ptr<Material>;
inline MaterialRef MakeMaterial(std::string name, glm::vec4 color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

class MeshRenderer : public Component {
public:
    Primitive mesh = Primitive::Box;
    // Shared between renderers, as a material asset is.
    MaterialRef sharedMaterial = MakeMaterial("Default", glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
    // This renderer's own copy, made on first use, so changes stay on this object.
    Material& material() {
        if (!ownsMaterial_) {
            sharedMaterial = std::make_shared<Material>(*sharedMaterial);
            ownsMaterial_ = true;
        }
        return *sharedMaterial;
    }
    void SetSharedMaterial(MaterialRef m) {
        sharedMaterial = std::move(m);
        ownsMaterial_ = false;
    }

private:
    bool ownsMaterial_ = false;
};

// A deforming body mesh. Drawn like any mesh renderer here.
class SkinnedMeshRenderer final : public MeshRenderer {};

// A number drawn above an object in the world (a soldier's level).
class WorldLabel final : public Component {
public:
    std::string text;
    glm::vec4 color{1.0f};
    float height = 1.0f;
};

class Random;

// Particles simulated on the game's clock and drawn as coloured billboards. A play runs
// for `duration` seconds: `burstCount` particles at its start, then `emissionRate` a second;
// a looping system starts over at the end of each run until stopped. Particles draw from
// `random` (the scene's effects stream when null), never from the gameplay stream, so tuning
// an effect shifts no gameplay draw.
// How a particle system looks and runs; plain data, so an effect is set in one go with
// designated initialisers: `ps.settings = {.color = ..., .burstCount = 30, .gravity = 3.0f};`.
struct ParticleSettings {
    // What happens once the system has stopped and its last particle is gone.
    enum class StopAction { None, Disable, Destroy };

    glm::vec4 color{1.0f, 0.9f, 0.3f, 1.0f};
    float duration = 1.0f;     // seconds of emission in one run
    bool looping = false;      // start a new run when one ends
    int burstCount = 20;       // at the start of every run
    float emissionRate = 0.0f; // particles a second during a run
    float lifetime = 0.8f;     // of one particle, shortened by up to 30% at random
    float speed = 3.0f;
    float size = 0.15f;
    float gravity = -4.0f;
    bool playOnAwake = false; // plays each time its object becomes active, from its creation on
    StopAction stopAction = StopAction::None;
};

class ParticleSystem final : public Component {
public:
    struct Particle {
        glm::vec3 position, velocity;
        float age, lifetime, size;
    };
    using StopAction = ParticleSettings::StopAction;

    ParticleSettings settings;
    Random* random = nullptr;

    void Play(); // starts a run (again, if one is under way)
    // Ends emission; the particles in flight live out their lifetime unless `clear` is set.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    bool isEmitting() const { return emitting_; }
    bool isPlaying() const { return emitting_ || !particles_.empty(); } // emitting or particles in flight
    // From the pool: a splash at every hit leaves its buffer for the next one.
    using ParticleList = PooledVector<Particle>;
    const ParticleList& particles() const { return particles_; }

    // Hidden, it stops and drops its particles.
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Emit(int count);
    void Finish(); // the stop action, once nothing is left
    Random& Stream() const;

    ParticleList particles_;
    bool emitting_ = false;
    bool finishing_ = false; // played since the last stop action
    float runTime_ = 0.0f;
    float emitDebt_ = 0.0f; // fraction of a particle owed by the emission rate
};

// A flat disc on the ground that grows from `startRadius` to `radius` over `growTime`
// seconds from the first frame its object is active (a pool spreading where something
// fell). Drawn as a thin cylinder: it sets its own object's scale, so give it an object of
// its own.
class GrowingDecal final : public MeshRenderer {
public:
    GrowingDecal() { mesh = Primitive::Cylinder; }
    float radius = 0.6f;
    float startRadius = 0.0f;
    float growTime = 1.5f;
    float thickness = 0.01f;

    float currentRadius() const;
    void Restart() { age_ = 0.0f; }

    void Awake() override { Apply(); }
    void Update() override;

private:
    void Apply();
    float age_ = 0.0f;
};

} // namespace Platform
