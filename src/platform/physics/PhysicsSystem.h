#pragma once
// A scene's physics: its PhysicsWorld, the map from bodies to their colliders, and the
// delivery of trigger and contact events to components. One per scene, added by the engine.

#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneSystem.h"

#include <cstdint>
#include <vector>

namespace Platform {

class Collider;
class Scene;
class Transform;

class PhysicsSystem final : public SceneSystem {
public:
    explicit PhysicsSystem(Scene& scene, const PhysicsLayers& layers = PhysicsLayers());

    // The physics of `scene`, made with the default layers when the scene has none yet.
    static PhysicsSystem& Of(Scene& scene);

    PhysicsWorld& world() { return world_; }
    const PhysicsLayers& layers() const { return layers_; }
    Collider* ColliderOfBody(BodyId body) const;

    // Hands colliders moved, enabled or disabled since the last physics step to the world,
    // for queries made between steps.
    void SyncColliders();

    // Sync, simulate, move simulated objects, then deliver the step's events.
    void FixedStep(float dt) override;
    const char* ProfileName() const override { return "physics"; }

private:
    friend class Collider;
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // The collider was enabled or disabled: it is synced at the next sync whatever its pose.
    void Recheck(const Collider& collider);
    // The collider's body turned kinematic or dynamic.
    void KindChanged(const Collider& collider);
    // What the syncs around a step keep of a collider, so that they need not read the collider
    // itself: the transform it follows, its body, whether that is enabled, and the pose last
    // handed to the body (a simulated body's own pose after a step).
    struct Synced {
        Transform* transform = nullptr;
        BodyId body = 0;
        bool bodyEnabled = true;
        glm::vec3 lastPosition{0.0f}, lastScale{1.0f};
        glm::quat lastRotation{1, 0, 0, 0};
    };
    // Before a step the transform is the truth: a body whose transform code moved since the last
    // sync is teleported there, and a body whose collider is not `wanted` (active and enabled)
    // is switched off.
    void SyncToBody(Synced& synced, bool wanted);
    // After a step a simulated body moves its transform: the collider at `index`, when dynamic.
    void SyncFromBody(size_t index);
    void DeliverEvents();
    bool StayHasListener(Collider& collider, bool trigger) const;

    Scene& scene_;
    PhysicsLayers layers_;
    PhysicsWorld world_;
    // Every collider with a body, for the syncs around a step; each knows its own place here.
    std::vector<Collider*> colliders_;
    // Beside colliders_, by the same index: the pose slot of each one's transform, whether it is
    // to be synced whatever its pose says (new, enabled or disabled since the last sync), and
    // whether its body is simulated, so the passes around a step touch only the colliders
    // they work on.
    std::vector<std::uint32_t> poseSlots_;
    std::vector<unsigned char> recheck_;
    std::vector<unsigned char> dynamic_;
    std::vector<Synced> synced_;
    std::uint32_t syncedAt_ = 0; // the pose array's mark at the last sync
    std::vector<ContactEvent> delivering_;
    bool inDelivery_ = false; // components are hearing the step's events
};

} // namespace Platform
