#pragma once
// Where a frame's time goes, for benchmarks and diagnostics. The engine and the scene fill it
// only while one is attached (Engine::profile); with none attached each phase costs one branch.

#include "platform/scene/SceneSystem.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace Platform {

struct FrameProfile {
    struct SystemTime {
        const SceneSystem* system = nullptr; // identity only: the system may be gone
        const char* name = "";               // its ProfileName
        double fixedStep = 0.0;              // seconds in its FixedStep hook
        double update = 0.0;                 // seconds in its Update hook
    };

    double starts = 0.0;           // start steps of new components
    double fixedComponents = 0.0;  // components' FixedUpdate
    double pointer = 0.0;          // pointer routing
    double updateComponents = 0.0; // components' Update
    double sequences = 0.0;        // timed sequences and delayed calls
    double tweens = 0.0;
    double lateComponents = 0.0; // components' LateUpdate
    double destroy = 0.0;        // end-of-frame destructions
    double total = 0.0;          // whole frames
    long frames = 0;
    long fixedSteps = 0;
    std::vector<SystemTime> systems;

    SystemTime& Of(const SceneSystem* system);
    // The time of every system of that profile name, in both hooks.
    double SystemSeconds(const char* name) const;
};

// Adds the time of its scope to `*slot`; does nothing, reads no clock, when `slot` is null.
class ProfileScope {
public:
    explicit ProfileScope(double* slot) : slot_(slot) {
        if (slot_) start_ = std::chrono::steady_clock::now();
    }
    ~ProfileScope() {
        if (slot_) *slot_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    double* slot_;
    std::chrono::steady_clock::time_point start_{};
};

inline FrameProfile::SystemTime& FrameProfile::Of(const SceneSystem* system) {
    for (SystemTime& s : systems)
        if (s.system == system) return s;
    systems.push_back({system, system->ProfileName(), 0.0, 0.0});
    return systems.back();
}

inline double FrameProfile::SystemSeconds(const char* name) const {
    double seconds = 0.0;
    for (const SystemTime& s : systems)
        if (std::strcmp(s.name, name) == 0) seconds += s.fixedStep + s.update;
    return seconds;
}

} // namespace Platform
