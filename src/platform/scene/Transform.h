#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// Axes: +X right, +Y up, +Z forward; Euler angles in degrees, applied Z, then X, then Y.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

class GameObject;

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation); // each angle in [0, 360)

// Aligned to a cache line: a pose pass reads the local values, the parent and the freeze number
// together from the first one.
class alignas(64) Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    glm::vec3 lossyScale() const;

    // Position, rotation and scale in the world at once, each as its own getter gives it.
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    Pose WorldPose() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

private:
    // World values memoised while the scene's poses are frozen (see Scene::FrozenPoses), all
    // three valid for the freeze whose number memoEpoch_ holds.
    struct Memo {
        glm::mat4 world{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    const Memo& Memoised(unsigned frozen) const;
    unsigned Frozen() const { return *frozen_; }

    friend class GameObject;
    friend class Scene;
    // Kept by the owner: its parent's transform and where its scene keeps the freeze number, so
    // that a pose pass climbs transforms alone.
    Transform* parent_ = nullptr;
    const unsigned* frozen_ = nullptr;
    mutable unsigned memoEpoch_ = 0;
    GameObject& owner_;
    mutable Memo memo_;
};

} // namespace Platform
