#include "platform/view/ProceduralClip.h"

#include <algorithm>

namespace Platform {

namespace {

glm::vec3 Between(const Keyframe& a, const Keyframe& b, float t) {
    const float span = b.time - a.time;
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    if (b.in == Interpolation::Smooth) f = f * f * (3.0f - 2.0f * f);
    return glm::mix(a.value, b.value, f);
}

} // namespace

glm::vec3 ClipTrack::Sample(float t) const {
    if (keys.empty()) return glm::vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const Keyframe& k) { return time < k.time; });
    return Between(*(next - 1), *next, t);
}

glm::vec3 ClipTrack::Sample(float t, std::size_t& cursor) const {
    if (keys.empty()) return glm::vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key later than t, as the binary search finds it: the keys are in time order,
    // the first is no later than t and the last is later, so both walks stop inside.
    std::size_t next = std::clamp<std::size_t>(cursor, 1, keys.size() - 1);
    while (keys[next].time <= t)
        ++next;
    while (keys[next - 1].time > t)
        --next;
    cursor = next;
    return Between(keys[next - 1], keys[next], t);
}

void BlendPoses(const Pose& a, const Pose& b, float w, Pose& out) {
    // Poses of different lengths blend only over the parts they share.
    out.resize(std::min(a.size(), b.size()));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].rotation = glm::slerp(a[i].rotation, b[i].rotation, w);
        out[i].position = glm::mix(a[i].position, b[i].position, w);
    }
}

} // namespace Platform
