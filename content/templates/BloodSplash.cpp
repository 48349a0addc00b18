/*
 * Returns a template for a one-time particle burst that starts by itself and needs no owner.
 */
#include "content/templates/BloodSplash.h"

#include "platform/view/Rendering.h"

namespace Content {

Platform::Template BloodSplash() {
    return [](Platform::GameObject& root) {
        root.name = "BloodSplash";
        auto& burst = root.AddComponent<Platform::ParticleSystem>();
        // Emission ends at 0.1 s and a drop lives 0.5 s, so the object goes after about 0.6 s.
        burst.settings = {
            .color = {0.70f, 0.04f, 0.05f, 1.0f},
            .duration = 0.1f,
            .burstCount = 14,
            .lifetime = 0.5f,
            .speed = 2.5f,
            .size = 0.12f,
            .gravity = -9.0f,
            .playOnAwake = true,
            .stopAction = Platform::ParticleSystem::StopAction::Destroy,
        };
    };
}

} // namespace Content
