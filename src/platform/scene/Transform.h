#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// Axes: +X right, +Y up, +Z forward; Euler angles in degrees, applied Z, then X, then Y.
// The local values are written through setters, which mark the world poses of the transform
// and its subtree stale; a world getter works the pose out once and then reads it from the
// scene's pose array until the next change.

#include "platform/scene/WorldPoses.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

class GameObject;

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation); // each angle in [0, 360)

// Aligned to a cache line: working out a pose reads the local values, the parent and the
// pose slot together from the first one.
class alignas(64) Transform {
public:
    Transform(GameObject& owner, WorldPoses& poses);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position);
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation);
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale);

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const { return Matrix(); }

    glm::vec3 position() const { return World().position; }
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const { return World().rotation; }
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    glm::vec3 lossyScale() const { return World().scale; }

    // Position, rotation and scale in the world at once, each as its own getter gives it.
    using Pose = WorldPoses::Pose;
    const Pose& WorldPose() const { return World(); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    // Its place in the scene's pose arrays.
    [[nodiscard]] std::uint32_t poseSlot() const { return slot_; }

private:
    friend class GameObject;
    friend class Scene;
    // The pose and the matrix in the scene's arrays, worked out first if stale. The references
    // hold until an object is created in the scene.
    const Pose& World() const { return poses_.PoseStale(slot_) ? RefreshPose() : poses_.PoseAt(slot_); }
    const glm::mat4& Matrix() const {
        return poses_.MatrixStale(slot_) ? RefreshMatrix() : poses_.MatrixAt(slot_);
    }
    const Pose& RefreshPose() const;
    const glm::mat4& RefreshMatrix() const;
    // A local value or the parent changed: this pose and every pose below it are stale. Working
    // anything out below a transform works out its matrix, so below a transform whose pose and
    // matrix are both stale everything is stale already, and the walk stops there.
    void Moved();
    void SetParent(Transform* parent);

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    WorldPoses& poses_;
    std::uint32_t slot_;
    GameObject& owner_;
};

} // namespace Platform
