#pragma once
// Colliders and rigid bodies: components that put their object into the scene's physics.
// A collider with a rigid body on its own object moves as that body says; a collider below
// a rigid body (a hit box on an arm) follows its transform as a kinematic body.

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace Platform {

class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    // The physics material's friction: one coefficient for sliding and for starting to slide.
    // Two touching bodies rub with the product of theirs, so 0 on either side slides freely.
    float friction = 0.6f;

    // Takes effect from the next physics step.
    void SetFriction(float value);

    [[nodiscard]] BodyId body() const { return body_; }
    Rigidbody* attachedRigidbody() const;
    virtual ShapeDesc Shape() const = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    PhysicsWorld& World() const;
    void MakeBody();
    // A rigid body turned kinematic or back: the body and the physics system's lists follow.
    void SetKind(BodyKind kind);
    BodyId body_ = 0;
    size_t systemIndex_ = 0; // its place in the physics system's list
    BodyKind kind_ = BodyKind::None;
    Handle<Rigidbody> madeFor_; // the rigid body the physics body was made for, if any
    // Whether anything on its object or above hears stays, as the physics system found when the
    // scene's hierarchy stamp was staysCheckedAt_.
    static constexpr std::uint8_t kHearsTriggerStay = 1, kHearsCollisionStay = 2;
    std::uint32_t staysCheckedAt_ = 0;
    std::uint8_t staysHeard_ = 0;
};

class BoxCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    ShapeDesc Shape() const override { return {ShapeKind::Box, center, size, 0.5f, 2.0f}; }
};

class SphereCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    ShapeDesc Shape() const override { return {ShapeKind::Sphere, center, glm::vec3(1.0f), radius, 2.0f}; }
};

class CapsuleCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    ShapeDesc Shape() const override { return {ShapeKind::Capsule, center, glm::vec3(1.0f), radius, height}; }
};

class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    bool freezeRotation = false; // read when its colliders wake: the body never turns

    // Colliders that woke before this body was added, or as part of a body further up,
    // become part of it: its kind and its mass.
    void Awake() override;

    void SetKinematic(bool kinematic);
    void SetUseGravity(bool gravity);
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    void AddImpulse(const glm::vec3& impulse);
    void AddVelocityChange(const glm::vec3& change);

private:
    [[nodiscard]] BodyId Body() const;
};

} // namespace Platform
