#include "platform/view/Rendering.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace Platform {

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    Random& random = engine().effectsRandom();
    const glm::vec3 origin = transform().position();
    for (int i = 0; i < burstCount; ++i) {
        const glm::vec3 dir = glm::normalize(
            glm::vec3(random.Range(-1.0f, 1.0f), random.Range(0.2f, 1.0f), random.Range(-1.0f, 1.0f)));
        particles_.push_back({origin, dir * speed * random.Range(0.5f, 1.0f), 0.0f,
                              lifetime * random.Range(0.7f, 1.0f), size});
    }
}

void ParticleSystem::LateUpdate() {
    const float dt = time().deltaTime;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

} // namespace Platform
