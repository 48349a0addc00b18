#include "content/templates/BloodSplash.h"

#include "platform/view/Rendering.h"

namespace Content {

Platform::Template BloodSplash() {
    return [](Platform::GameObject& root) {
        root.name = "BloodSplash";
        auto& burst = root.AddComponent<Platform::ParticleSystem>();
        burst.color = {0.70f, 0.04f, 0.05f, 1.0f};
        burst.duration = 0.1f;
        burst.burstCount = 14;
        burst.lifetime = 0.5f;
        burst.speed = 2.5f;
        burst.size = 0.12f;
        burst.gravity = -9.0f;
        burst.playOnAwake = true;
        burst.stopAction = Platform::ParticleSystem::StopAction::Destroy;
    };
}

} // namespace Content
