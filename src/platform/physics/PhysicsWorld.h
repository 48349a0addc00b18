#pragma once
// Rigid bodies, colliders and trigger volumes, addressed by integer ids. Solid bodies are
// simulated by Bullet; trigger volumes never enter Bullet's pair machinery: the world keeps them
// in a grid of its own and tests their shapes directly, so a crowd of moving volumes costs one
// cheap test per nearby candidate and step.
// The world knows nothing about scene objects: callers keep their own id -> object map.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Platform {

enum class ShapeKind { Box, Sphere, Capsule };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f}; // offset from the body origin, in local space
    glm::vec3 size{1.0f};   // box: full size
    float radius = 0.5f;    // sphere and capsule
    float height = 2.0f;    // capsule: total height along local Y, caps included
};

// None is a plain collider without a rigid body; like Static it only moves through SetPose.
enum class BodyKind { None, Static, Kinematic, Dynamic };

struct BodyDesc {
    ShapeDesc shape;
    BodyKind body = BodyKind::None;
    bool isTrigger = false;
    int layer = 0; // 0..31
    float mass = 1.0f;
    float friction = 0.6f;
    bool useGravity = true;
    // Dynamic bodies only: the body never turns, whatever hits it (a thrown soldier lands upright).
    bool freezeRotation = false;
    // Bodies sharing a non-zero group never pair: the colliders of one rigid body.
    std::uint64_t group = 0;
    void* userData = nullptr; // the caller's, handed back by UserData()
};

// A body's slot and that slot's generation: once the body is removed its id names nothing, not
// even the next body in its slot. 0 is never a valid id.
using BodyId = std::uint32_t;

struct ContactEvent {
    enum class Phase { Enter, Stay, Exit };
    Phase phase = Phase::Enter;
    BodyId a = 0; // of the pair, the body added first
    BodyId b = 0;
    bool trigger = false;
    glm::vec3 normal{0.0f}; // contacts only: points from b toward a; zero on Exit
};

struct RayHit {
    BodyId body = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Every call that takes a BodyId, except Contains and UserData, must name a body of this world
// that has not been removed: debug builds stop on any other id, release builds ignore the call.
class PhysicsWorld {
public:
    static constexpr int kLayerCount = 32;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // All layer pairs collide until told otherwise. Affects events and collisions from the next step.
    // Pairs of layers that do not collide are never considered, not even as candidates.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    [[nodiscard]] bool LayersCollide(int layerA, int layerB) const;

    // 0 when the world already holds a million bodies.
    [[nodiscard]] BodyId Add(const BodyDesc& desc, glm::vec3 position, glm::quat rotation,
                             glm::vec3 scale = glm::vec3(1.0f));
    // Drops the body and its overlaps silently: no later event names it.
    void Remove(BodyId id);
    [[nodiscard]] bool Contains(BodyId id) const;
    // The desc's userData, or null for an unknown body: a lookup by id without a map of the caller's.
    void* UserData(BodyId id) const;

    // A disabled body takes part in nothing; its overlaps end with Exit at the next step. It stays
    // in the world, so switching it off and on costs no more than moving it.
    void SetEnabled(BodyId id, bool enabled);
    [[nodiscard]] bool IsEnabled(BodyId id) const;

    // Teleports the body (the pose of its origin; the shape sits at its center offset from there).
    // Kinematic bodies are moved this way and push dynamic bodies they sweep into.
    void SetPose(BodyId id, glm::vec3 position, glm::quat rotation);
    void SetScale(BodyId id, glm::vec3 scale);
    glm::vec3 Position(BodyId id) const;
    glm::quat Rotation(BodyId id) const;

    // Rigid-body controls; they do nothing on colliders without a Kinematic or Dynamic body.
    void SetKinematic(BodyId id, bool kinematic);
    void SetUseGravity(BodyId id, bool useGravity);
    glm::vec3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, glm::vec3 velocity);
    void AddImpulse(BodyId id, glm::vec3 impulse);
    void AddVelocityChange(BodyId id, glm::vec3 deltaVelocity);
    void SetFriction(BodyId id, float friction);

    // One fixed step of dt, then the trigger and contact events of that step. Trigger overlaps are
    // those of the poses after the step (dynamic bodies where the simulation put them); they are
    // exact for boxes, spheres and capsules, and shapes that just touch overlap. Allocates nothing
    // once the world has seen its largest crowd on its ground.
    void Step(float dt);
    // Events of the last step, ordered by when a, then b, was added. Only Step changes them: adding, removing
    // or disabling bodies leaves the list as it is.
    const std::vector<ContactEvent>& Events() const;

    // layerMask has bit (1 << layer) set for each layer to consider. Trigger volumes take part only
    // when hitTriggers is set.
    [[nodiscard]] std::optional<RayHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask = ~0u,
                                                bool hitTriggers = false) const;
    // Bodies penetrating the sphere, in the order they were added.
    std::vector<BodyId> OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask = ~0u,
                                      bool hitTriggers = false) const;
    // Whether OverlapSphere would find anything; without building the list.
    [[nodiscard]] bool AnyOverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask = ~0u,
                                        bool hitTriggers = false) const;
    [[nodiscard]] std::optional<RayHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                   float maxDistance, std::uint32_t layerMask = ~0u,
                                                   bool hitTriggers = false) const;

    // What disagrees among the world's own records of its bodies (slots, ids, grids, cells, lists
    // of dynamic bodies, pairs, Bullet's bodies), one line each; empty when they all agree. It
    // walks every body: for tests and debugging, never for a frame.
    [[nodiscard]] std::string Validate() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Platform
