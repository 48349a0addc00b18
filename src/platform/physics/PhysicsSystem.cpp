#include "platform/physics/PhysicsSystem.h"

#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>

namespace Platform {

PhysicsSystem::PhysicsSystem(Scene& scene, const PhysicsLayers& layers) : scene_(scene), layers_(layers) {
    for (int a = 0; a < PhysicsLayers::kCount; ++a)
        for (int b = a; b < PhysicsLayers::kCount; ++b)
            if (!layers_.Collide(a, b)) world_.SetLayerCollision(a, b, false);
}

PhysicsSystem& PhysicsSystem::Of(Scene& scene) {
    return scene.System<PhysicsSystem>();
}

Collider* PhysicsSystem::ColliderOfBody(BodyId body) const {
    return static_cast<Collider*>(world_.UserData(body));
}

void PhysicsSystem::Register(Collider& collider) {
    collider.systemIndex_ = colliders_.size();
    colliders_.push_back(&collider);
    poseSlots_.push_back(collider.transform().poseSlot());
    recheck_.push_back(1);
    dynamic_.push_back(collider.kind_ == BodyKind::Dynamic);
    Transform& transform = collider.transform();
    const Transform::Pose& pose = transform.WorldPose();
    synced_.push_back({&transform, collider.body_, true, pose.position, pose.scale, pose.rotation});
    SyncToBody(synced_.back(), collider.IsActiveAndEnabled());
}

void PhysicsSystem::Unregister(Collider& collider) {
    const size_t index = collider.systemIndex_;
    assert(index < colliders_.size() && colliders_[index] == &collider &&
           "a collider the physics does not hold");
    if (index >= colliders_.size() || colliders_[index] != &collider) return;
    colliders_[index] = colliders_.back();
    poseSlots_[index] = poseSlots_.back();
    recheck_[index] = recheck_.back();
    dynamic_[index] = dynamic_.back();
    synced_[index] = synced_.back();
    colliders_[index]->systemIndex_ = index;
    colliders_.pop_back();
    poseSlots_.pop_back();
    recheck_.pop_back();
    dynamic_.pop_back();
    synced_.pop_back();
}

void PhysicsSystem::Recheck(const Collider& collider) {
    const size_t index = collider.systemIndex_;
    if (index < colliders_.size() && colliders_[index] == &collider) recheck_[index] = 1;
}

void PhysicsSystem::KindChanged(const Collider& collider) {
    const size_t index = collider.systemIndex_;
    if (index < colliders_.size() && colliders_[index] == &collider)
        dynamic_[index] = collider.kind_ == BodyKind::Dynamic;
}

void PhysicsSystem::SyncColliders() {
    // Only the colliders whose transforms moved since the last sync (and those enabled or
    // disabled meanwhile) are looked at; the walk reads the pose array's change marks in order.
    WorldPoses& poses = scene_.poses();
    const std::uint32_t since = syncedAt_;
    syncedAt_ = poses.Mark();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        const bool recheck = recheck_[i] != 0;
        if (!recheck && !poses.MovedSince(poseSlots_[i], since)) continue;
        recheck_[i] = 0;
        // Between rechecks a collider is active and enabled just when its body is: each change
        // comes with OnEnable or OnDisable, which ask for a recheck.
        assert((recheck || synced_[i].bodyEnabled == colliders_[i]->IsActiveAndEnabled()) &&
               "a collider turned on or off without a recheck");
        SyncToBody(synced_[i], recheck ? colliders_[i]->IsActiveAndEnabled() : synced_[i].bodyEnabled);
    }
}

void PhysicsSystem::SyncToBody(Synced& synced, bool wanted) {
    if (!synced.body) return;
    // A disabled body is masked: nothing reads where it stands, so it is left until it is
    // enabled again, and then placed before it comes back so that it does not sweep there.
    if (!wanted) {
        if (synced.bodyEnabled) {
            world_.SetEnabled(synced.body, false);
            synced.bodyEnabled = false;
        }
        return;
    }
    // Unmoved bodies are left alone so a still scene costs nothing per step. A simulated body
    // last wrote its own transform, so a difference means code moved it.
    const Transform::Pose& pose = synced.transform->WorldPose();
    if (pose.position != synced.lastPosition || pose.rotation != synced.lastRotation) {
        world_.SetPose(synced.body, pose.position, pose.rotation);
        synced.lastPosition = pose.position;
        synced.lastRotation = pose.rotation;
    }
    if (pose.scale != synced.lastScale) {
        world_.SetScale(synced.body, pose.scale);
        synced.lastScale = pose.scale;
    }
    if (!synced.bodyEnabled) {
        world_.SetEnabled(synced.body, true);
        synced.bodyEnabled = true;
    }
}

void PhysicsSystem::SyncFromBody(size_t index) {
    Synced& synced = synced_[index];
    if (!synced.bodyEnabled) return;
    Transform& transform = *synced.transform;
    transform.SetPosition(world_.Position(synced.body));
    transform.SetRotation(world_.Rotation(synced.body));
    synced.lastPosition = transform.position();
    synced.lastRotation = transform.rotation();
}

void PhysicsSystem::FixedStep(float dt) {
    // A component hearing a step's events must not step again: the events it is being handed
    // would be replaced under it.
    assert(!inDelivery_ && "physics stepped from inside its own event delivery");
    SyncColliders();
    world_.Step(dt);
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (dynamic_[i]) SyncFromBody(i);
    DeliverEvents();
}

namespace {

void Notify(Component& c, const ContactEvent& e, Collider& other, const glm::vec3& normal) {
    if (e.trigger) {
        if (e.phase == ContactEvent::Phase::Enter)
            c.OnTriggerEnter(other);
        else if (e.phase == ContactEvent::Phase::Stay)
            c.OnTriggerStay(other);
        else
            c.OnTriggerExit(other);
        return;
    }
    const Collision collision{&other, normal};
    if (e.phase == ContactEvent::Phase::Enter)
        c.OnCollisionEnter(collision);
    else if (e.phase == ContactEvent::Phase::Stay)
        c.OnCollisionStay(collision);
    else
        c.OnCollisionExit(collision);
}

void NotifyObject(GameObject& target, const ContactEvent& e, Collider& other, const glm::vec3& normal) {
    const size_t count = target.components().size();
    for (size_t i = 0; i < count; ++i) {
        Component& c = *target.components()[i];
        if (e.phase == ContactEvent::Phase::Stay &&
            !(e.trigger ? c.HearsTriggerStay() : c.HearsCollisionStay()))
            continue;
        if (c.hasStarted() && c.IsActiveAndEnabled()) Notify(c, e, other, normal);
    }
}

// The collider's own object hears the event, and so does the object of the rigid body it
// belongs to when that body hangs on an ancestor (a fighter hears what its hit boxes touch).
void Deliver(Collider& self, Collider& other, const ContactEvent& e, const glm::vec3& normal) {
    Handle<Collider> keepOther(other);
    GameObject& own = self.gameObject();
    Rigidbody* body = self.attachedRigidbody();
    Handle<GameObject> bodyObject(body && &body->gameObject() != &own ? &body->gameObject() : nullptr);
    NotifyObject(own, e, other, normal);
    if (GameObject* ancestor = bodyObject.Get(); ancestor && keepOther)
        NotifyObject(*ancestor, e, other, normal);
}

} // namespace

// Whether a stay could reach anyone: a component of the collider's object or of an ancestor
// (the body's object is one) whose class hears stays. Most stays in a crowd reach nobody. The
// answer holds until a component is added or an object changes parents, so a collider in stays
// step after step walks its ancestors once. (A component gone since only makes a stay go to
// the objects, which pass it by.)
bool PhysicsSystem::StayHasListener(Collider& collider, bool trigger) const {
    const std::uint32_t stamp = scene_.HierarchyStamp();
    if (collider.staysCheckedAt_ != stamp) {
        collider.staysCheckedAt_ = stamp;
        collider.staysHeard_ = 0;
        for (const GameObject* o = &collider.gameObject(); o; o = o->parent())
            for (const auto& c : o->components())
                collider.staysHeard_ |= (c->HearsTriggerStay() ? Collider::kHearsTriggerStay : 0) |
                                        (c->HearsCollisionStay() ? Collider::kHearsCollisionStay : 0);
    }
    return (collider.staysHeard_ & (trigger ? Collider::kHearsTriggerStay : Collider::kHearsCollisionStay)) !=
           0;
}

void PhysicsSystem::DeliverEvents() {
    // Copied: a callback may add or remove bodies. The copy keeps the room of the world's list,
    // which takes room as bodies come (assign alone would allocate each time a step has a few
    // more events).
    const std::vector<ContactEvent>& events = world_.Events();
    if (events.capacity() > delivering_.capacity()) delivering_.reserve(events.capacity());
    delivering_.assign(events.begin(), events.end());
    inDelivery_ = true;
    for (const ContactEvent& e : delivering_) {
        Collider* a = ColliderOfBody(e.a);
        Collider* b = ColliderOfBody(e.b);
        if (!a || !b) continue;
        // Most stays reach nobody, which the colliders know at once: that is asked first.
        if (e.phase == ContactEvent::Phase::Stay && !StayHasListener(*a, e.trigger) &&
            !StayHasListener(*b, e.trigger))
            continue;
        const bool exit = e.phase == ContactEvent::Phase::Exit;
        if (!exit && (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled())) continue;
        Handle<Collider> keepA(a), keepB(b);
        Deliver(*a, *b, e, e.normal);
        if (keepA && keepB) Deliver(*b, *a, e, -e.normal);
    }
    inDelivery_ = false;
}

} // namespace Platform
