/*
 * Makes one body in the scene's PhysicsWorld for a collider and passes later changes of the
 * collider or its rigid body on to it. MakeBody reads the components' fields into a BodyDesc, so a
 * value set before the body exists is picked up there, while the setters store the value and
 * forward it only once there is a body. A body_ of 0 means there is none.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Platform {

PhysicsWorld& Collider::World() const {
    return PhysicsSystem::Of(scene()).world();
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::Awake() {
    MakeBody();
}

// Also remakes an existing body: the old one leaves the world and the system's list first, so the
// collider is never registered twice.
void Collider::MakeBody() {
    PhysicsSystem& physics = PhysicsSystem::Of(scene());
    if (body_) {
        physics.world().Remove(body_);
        physics.Unregister(*this);
    }
    Rigidbody* rb = attachedRigidbody();
    // With a non-kinematic rigid body on the same object the kind is Dynamic; a collider on a
    // child of that object gets Kinematic.
    if (!rb)
        kind_ = BodyKind::None;
    else if (&rb->gameObject() != &gameObject() || rb->isKinematic)
        kind_ = BodyKind::Kinematic;
    else
        kind_ = BodyKind::Dynamic;

    BodyDesc desc;
    desc.shape = Shape();
    desc.body = kind_;
    desc.isTrigger = isTrigger;
    desc.layer = gameObject().layer;
    desc.mass = rb ? rb->mass : 1.0f;
    desc.friction = friction;
    desc.useGravity = rb ? rb->useGravity : false;
    desc.freezeRotation = rb && rb->freezeRotation;
    // Without a rigid body this is 0, which LookFor takes as no group, so such colliders can still
    // pair.
    desc.group = reinterpret_cast<std::uintptr_t>(rb); // the colliders of one body never pair
    desc.userData = this;
    body_ =
        physics.world().Add(desc, transform().position(), transform().rotation(), transform().lossyScale());
    madeFor_ = rb;
    physics.Register(*this);
}

void Collider::OnEnable() {
    if (body_) PhysicsSystem::Of(scene()).Recheck(*this);
}

void Collider::OnDisable() {
    if (body_) PhysicsSystem::Of(scene()).Recheck(*this);
}

void Collider::OnDestroy() {
    if (!body_) return;
    PhysicsSystem& physics = PhysicsSystem::Of(scene());
    physics.world().Remove(body_);
    physics.Unregister(*this);
    body_ = 0;
}

// Needs an existing body, which SetKinematic checks before calling.
void Collider::SetKind(BodyKind kind) {
    kind_ = kind;
    PhysicsSystem& physics = PhysicsSystem::Of(scene());
    physics.KindChanged(*this);
    physics.world().SetKinematic(body_, kind == BodyKind::Kinematic);
}

void Collider::SetFriction(float value) {
    friction = value;
    if (body_) World().SetFriction(body_, value);
}

// Colliders without a body yet are skipped, since their own Awake looks up the rigid body. Those
// nearer to another rigid body keep theirs.
void Rigidbody::Awake() {
    std::vector<Collider*> colliders;
    gameObject().GetComponentsInChildren(colliders, true);
    for (Collider* c : colliders)
        if (c->body_ && c->madeFor_.Get() != this && c->attachedRigidbody() == this) c->MakeBody();
}

BodyId Rigidbody::Body() const {
    auto* collider = GetComponent<Collider>();
    return collider ? collider->body() : 0;
}

// Only a collider on this object is switched: those on children are kinematic either way.
void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    auto* collider = GetComponent<Collider>();
    if (!collider || !collider->body_) return;
    collider->SetKind(kinematic ? BodyKind::Kinematic : BodyKind::Dynamic);
}

void Rigidbody::SetUseGravity(bool gravity) {
    useGravity = gravity;
    if (BodyId b = Body()) PhysicsSystem::Of(scene()).world().SetUseGravity(b, gravity);
}

glm::vec3 Rigidbody::velocity() const {
    BodyId b = Body();
    return b ? PhysicsSystem::Of(scene()).world().Velocity(b) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (BodyId b = Body()) PhysicsSystem::Of(scene()).world().SetVelocity(b, v);
}

void Rigidbody::AddImpulse(const glm::vec3& impulse) {
    if (BodyId b = Body()) PhysicsSystem::Of(scene()).world().AddImpulse(b, impulse);
}

void Rigidbody::AddVelocityChange(const glm::vec3& change) {
    if (BodyId b = Body()) PhysicsSystem::Of(scene()).world().AddVelocityChange(b, change);
}

} // namespace Platform
