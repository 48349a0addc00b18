/*
 * Evaluates keyframe tracks and mixes poses.
 */
#include "platform/view/ProceduralClip.h"

#include <algorithm>

namespace Platform {

glm::vec3 ClipTrack::Sample(float t) const {
    if (keys.empty()) return glm::vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key later than `t`. The two returns above ensure it exists and has a key before
    // it; of keys sharing a time, the last one wins.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    // Smoothstep: a quarter of the way in, `f` is about 0.16.
    if (b.in == Interpolation::Smooth) f = f * f * (3.0f - 2.0f * f);
    return glm::mix(a.value, b.value, f);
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
