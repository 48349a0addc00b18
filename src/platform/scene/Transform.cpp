#include "platform/scene/Transform.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Platform {

glm::quat EulerToQuat(const glm::vec3& degrees) {
    // Yaw * pitch * roll, the three turns about one axis each multiplied out by hand: the
    // animator asks this for every bone of every figure each frame.
    const glm::vec3 half = glm::radians(degrees) * 0.5f;
    const float cy = std::cos(half.y), sy = std::sin(half.y);
    const float cx = std::cos(half.x), sx = std::sin(half.x);
    const float cz = std::cos(half.z), sz = std::sin(half.z);
    const float w = cy * cx, x = cy * sx, y = sy * cx, z = -(sy * sx); // yaw * pitch
    return glm::quat(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz);
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // Inverse of Y * X * Z: read the rotation matrix (m[column][row]). Row 1 is
    // (cos x sin z, cos x cos z, -sin x), column 2 is (sin y cos x, -sin x, cos y cos x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = -m[2][1];
    const float cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    // atan2 keeps the pitch exact close to +-90 degrees, where asin loses it.
    const float x = std::atan2(sx, cx);
    float y, z;
    if (cx > 1e-3f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Pitched straight up or down, yaw and roll turn about the same axis: all in the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float radians) {
        float d = glm::degrees(radians);
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9995f) d = 0.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

glm::mat4 Transform::LocalMatrix() const {
    // Translation, then rotation, then scale, written out: the columns of the rotation scaled,
    // and the position as the last column.
    const glm::mat3 r = glm::mat3_cast(localRotation);
    return glm::mat4(glm::vec4(r[0] * localScale.x, 0.0f), glm::vec4(r[1] * localScale.y, 0.0f),
                     glm::vec4(r[2] * localScale.z, 0.0f), glm::vec4(localPosition, 1.0f));
}

const Transform::Memo& Transform::Memoised(unsigned frozen) const {
    if (memoEpoch_ == frozen) return memo_;
    if (const Transform* p = parent()) {
        const Memo& up = p->Memoised(frozen);
        memo_.world = up.world * LocalMatrix();
        memo_.rotation = up.rotation * localRotation;
        memo_.scale = up.scale * localScale;
    } else {
        memo_.world = LocalMatrix();
        memo_.rotation = localRotation;
        memo_.scale = localScale;
    }
    memoEpoch_ = frozen;
    return memo_;
}

glm::mat4 Transform::WorldMatrix() const {
    if (const unsigned frozen = Frozen()) return Memoised(frozen).world;
    const Transform* p = parent();
    return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
    if (const unsigned frozen = Frozen()) return Memoised(frozen).rotation;
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const {
    if (const unsigned frozen = Frozen()) return Memoised(frozen).scale;
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale : localScale;
}

Transform::Pose Transform::WorldPose() const {
    const Transform* p = parent();
    if (!p) return {localPosition, localRotation, localScale};
    if (const unsigned frozen = Frozen()) {
        // Below a memoised parent the object's own values cost one product each.
        const Memo& up = p->Memoised(frozen);
        return {glm::vec3(up.world * glm::vec4(localPosition, 1.0f)), up.rotation * localRotation,
                up.scale * localScale};
    }
    return {position(), rotation(), lossyScale()};
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    const glm::vec3 forward = glm::normalize(dir);
    const glm::vec3 side = glm::cross(worldUp, forward);
    if (glm::dot(side, side) < 1e-10f) {
        // Straight along the up axis the roll is open: turn the shortest way from the
        // current facing instead.
        SetRotation(glm::normalize(glm::rotation(this->forward(), forward) * rotation()));
        return;
    }
    // quatLookAtLH builds a rotation whose +Z looks along the direction.
    SetRotation(glm::quatLookAtLH(forward, worldUp));
}

} // namespace Platform
