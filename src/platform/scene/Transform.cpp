#include "platform/scene/Transform.h"

#include "platform/core/SameBits.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/QuatProduct.h"
#include "platform/scene/Scene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Platform {

glm::quat EulerToQuat(const glm::vec3& degrees) {
    // Yaw * pitch * roll, the three turns about one axis each multiplied out by hand: the
    // animator asks this for every bone of every figure each frame.
    // Most keyed angles are zero on two of the three axes; the sine of a zero is that zero
    // (either sign) and its cosine is one, so those skip the library call.
    const glm::vec3 half = glm::radians(degrees) * 0.5f;
    auto cosSin = [](float a, float& c, float& s) {
        if (a == 0.0f) {
            c = 1.0f;
            s = a;
        } else {
            c = std::cos(a);
            s = std::sin(a);
        }
    };
    float cx, sx, cy, sy, cz, sz;
    cosSin(half.y, cy, sy);
    cosSin(half.x, cx, sx);
    cosSin(half.z, cz, sz);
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

Transform::Transform(GameObject& owner, WorldPoses& poses)
    : poses_(poses), slot_(poses.Add()), owner_(owner) {}

Transform::~Transform() {
    poses_.Remove(slot_);
}

void Transform::SetLocalPosition(const glm::vec3& position) {
    if (SameBits(position, localPosition_)) return;
    localPosition_ = position;
    Moved();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
    if (SameBits(rotation, localRotation_)) return;
    localRotation_ = rotation;
    Moved();
}

void Transform::SetLocalScale(const glm::vec3& scale) {
    if (SameBits(scale, localScale_)) return;
    localScale_ = scale;
    Moved();
}

void Transform::SetParent(Transform* parent) {
    parent_ = parent;
    poses_.SetParent(slot_, parent ? parent->slot_ : WorldPoses::kNone);
    Moved();
}

void Transform::Moved() {
    poses_.MarkSubtreeStale(slot_);
}

glm::mat4 Transform::LocalMatrix() const {
    // Translation, then rotation, then scale, written out: the columns of the rotation scaled,
    // and the position as the last column.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    return glm::mat4(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                     glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
}

const Transform::Pose& Transform::RefreshPose() const {
    Pose& pose = poses_.PoseAt(slot_);
    if (const Transform* p = parent_) {
        const glm::mat4& above = p->Matrix();
        const Pose& up = p->World();
        pose.position = glm::vec3(above * glm::vec4(localPosition_, 1.0f));
        pose.rotation = QuatProduct(up.rotation, localRotation_);
        pose.scale = up.scale * localScale_;
    } else {
        pose = {localPosition_, localRotation_, localScale_};
    }
    poses_.MarkPoseFresh(slot_);
    return pose;
}

const glm::mat4& Transform::RefreshMatrix() const {
    glm::mat4& matrix = poses_.MatrixAt(slot_);
    matrix = parent_ ? parent_->Matrix() * LocalMatrix() : LocalMatrix();
    poses_.MarkMatrixFresh(slot_);
    return matrix;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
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
