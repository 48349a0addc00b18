#pragma once
// A clip built in code: keyframed offsets of named child transforms over a normalized time
// of 0..1, plus named events. Offsets are added to each part's rest pose: a rotation key
// is Euler degrees (see Transform.h) turned after the rest rotation, a position key is a
// local displacement from the rest position. A part a clip does not key stays at rest.

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace Platform {

enum class Interpolation { Linear, Smooth }; // Smooth: smoothstep, at rest at both keys

struct Keyframe {
    float time = 0.0f; // normalized, 0..1
    glm::vec3 value{0.0f};
    Interpolation in = Interpolation::Smooth; // how the segment that ends on this key runs
};

enum class ClipChannel { Rotation, Position };

struct ClipTrack {
    std::string part; // name of a transform below the animator's object
    ClipChannel channel = ClipChannel::Rotation;
    std::vector<Keyframe> keys; // in time order

    // Holds the first key before it and the last key after it.
    glm::vec3 Sample(float normalizedTime) const;
    // The same, starting the search for the segment from `cursor` (the index of the key that
    // ends the segment last found) and leaving it there: a clip played forward finds its
    // segment at once.
    glm::vec3 Sample(float normalizedTime, std::size_t& cursor) const;
};

struct ClipEvent {
    float time = 0.0f; // normalized, 0..1
    std::string name;
};

struct ProceduralClip {
    float duration = 1.0f; // seconds at speed 1
    bool loop = false;     // a looping clip should end on the values it starts with
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;

    ProceduralClip& Rotate(std::string part, std::vector<Keyframe> keys) {
        tracks.push_back({std::move(part), ClipChannel::Rotation, std::move(keys)});
        return *this;
    }
    ProceduralClip& Move(std::string part, std::vector<Keyframe> keys) {
        tracks.push_back({std::move(part), ClipChannel::Position, std::move(keys)});
        return *this;
    }
    ProceduralClip& Event(float normalizedTime, std::string name) {
        events.push_back({normalizedTime, std::move(name)});
        return *this;
    }
};

// The offset of one part from its rest pose.
struct PartPose {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
};

// Offsets of every part an animator drives, by part index.
using Pose = std::vector<PartPose>;

// Weighted from `a` (w = 0) to `b` (w = 1), part by part.
void BlendPoses(const Pose& a, const Pose& b, float w, Pose& out);

} // namespace Platform
