#pragma once
// What the renderer reads of a scene object: its mesh, material and effects. The engine
// itself never draws.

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

// Particle bursts, simulated on the game's clock and drawn as coloured billboards.
class ParticleSystem final : public Component {
public:
    struct Particle {
        glm::vec3 position, velocity;
        float age, lifetime, size;
    };
    glm::vec4 color{1.0f, 0.9f, 0.3f, 1.0f};
    int burstCount = 20;
    float lifetime = 0.8f;
    float speed = 3.0f;
    float size = 0.15f;
    float gravity = -4.0f;
    bool playOnAwake = false;

    void Play();
    void Stop() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<Particle> particles_;
};

} // namespace Platform
