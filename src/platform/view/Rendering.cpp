/*
 * Simulates particle effects and spreads a disc on the ground. Play starts a run with its burst;
 * LateUpdate then moves the particles, drops the expired ones and emits what the elapsed time
 * owes. Once emission has ended and the list is empty, it calls Finish for the stop action. The
 * disc turns its age into a radius and writes that to its object's scale.
 */
#include "platform/view/Rendering.h"

#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace Platform {

namespace {
// Without this floor a looping run of zero length would use up none of the frame's time, and the
// loop in LateUpdate would not end.
constexpr float kShortestLoop = 0.01f; // seconds: a looping run shorter than this is taken as this
} // namespace

void ParticleSystem::OnEnable() {
    if (settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

Random& ParticleSystem::Stream() const {
    return random ? *random : scene().effectsRandom();
}

void ParticleSystem::Play() {
    emitting_ = true;
    finishing_ = true;
    runTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(settings.burstCount);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    Random& r = Stream();
    const glm::vec3 origin = transform().position();
    // At least doubles the capacity, so a steady trickle of small emissions does not reallocate
    // each time.
    if (const size_t needed = particles_.size() + static_cast<size_t>(std::max(count, 0));
        needed > particles_.capacity())
        particles_.reserve(std::max(needed, 2 * particles_.capacity()));
    for (int i = 0; i < count; ++i) {
        // The upward part is at least 0.2, so the vector to normalize is never zero.
        const glm::vec3 dir =
            glm::normalize(glm::vec3(r.Range(-1.0f, 1.0f), r.Range(0.2f, 1.0f), r.Range(-1.0f, 1.0f)));
        particles_.push_back({origin, dir * settings.speed * r.Range(0.5f, 1.0f), 0.0f,
                              settings.lifetime * r.Range(0.7f, 1.0f), settings.size});
    }
}

void ParticleSystem::LateUpdate() {
    const float dt = time().deltaTime;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += settings.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        const float run = settings.looping ? std::max(settings.duration, kShortestLoop) : settings.duration;
        float left = dt;
        // One frame may span several runs: 0.9 s into a looping 1 s run, a 0.3 s frame spends 0.1
        // s ending it, fires the burst and gives 0.2 s to the next.
        while (emitting_ && left > 0.0f) {
            const float step = std::min(left, std::max(0.0f, run - runTime_));
            runTime_ += step;
            left -= step;
            emitDebt_ += settings.emissionRate * step;
            // Whole particles are emitted and the fraction carries over: a debt of 1.28 emits one
            // and keeps 0.28.
            const int due = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(due);
            Emit(due);
            if (runTime_ < run) break;
            if (!settings.looping) {
                emitting_ = false;
            } else {
                runTime_ = 0.0f;
                Emit(settings.burstCount);
            }
        }
    }
    if (finishing_ && !emitting_ && particles_.empty()) {
        // Cleared first, so the stop action runs once per play.
        finishing_ = false;
        Finish();
    }
}

void ParticleSystem::Finish() {
    switch (settings.stopAction) {
    case StopAction::None:
        break;
    case StopAction::Disable:
        gameObject().SetActive(false);
        break;
    case StopAction::Destroy:
        scene().Destroy(gameObject());
        break;
    }
}

float GrowingDecal::currentRadius() const {
    if (growTime <= 0.0f) return radius;
    const float t = std::clamp(age_ / growTime, 0.0f, 1.0f);
    // Halfway through the time, three quarters of the growth is done.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t); // spreads fast, then settles
    return startRadius + (radius - startRadius) * eased;
}

void GrowingDecal::Update() {
    age_ += time().deltaTime;
    Apply();
}

void GrowingDecal::Apply() {
    // The cylinder mesh is 1 across and 2 high.
    const float across = 2.0f * currentRadius();
    transform().SetLocalScale({across, 0.5f * thickness, across});
}

} // namespace Platform
