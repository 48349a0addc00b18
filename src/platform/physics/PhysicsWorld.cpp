#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldState.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace PhysicsDetail {
namespace {

constexpr float kMaxBoxMargin = 0.04f;

// A zero quaternion has no direction to keep, so it becomes the identity. For example (2, 0, 0, 0)
// has a squared length of 4 and is divided by 2.
glm::quat Normalized(glm::quat q) {
    const float len2 = glm::dot(q, q);
    if (std::abs(len2 - 1.0f) < 1e-6f) return q; // the usual case: spare the square root
    return len2 > 1e-12f ? q / std::sqrt(len2) : glm::quat(1, 0, 0, 0);
}

} // namespace

WorldState::WorldState() {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // The pair cache stores only this pointer, so the filter has to live as long as the world uses
    // it.
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    // A moving body's broadphase bounds reach a little ahead of it (a quarter of its size), so a
    // marching soldier refiles its capsule in Bullet's tree every few steps, not every step.
    broadphase.setVelocityPrediction(0.25f);
    // Static colliders only move through SetPose, which refreshes their bounds itself.
    world.setForceUpdateAllAabbs(false);
}

// Bullet's world holds raw pointers to the rigid bodies, so they are taken out before their owners
// free them.
WorldState::~WorldState() {
    for (Body& body : reg.bodies)
        if (body.rigid) world.removeRigidBody(body.rigid.get());
}

void WorldState::BuildShape(std::uint32_t slot) {
    Body& body = reg.bodies[slot];
    const ShapeDesc& d = body.desc.shape;
    const glm::vec3 s = glm::abs(body.scale);
    WorldShape& w = reg.shapes[slot];
    w.kind = d.kind;
    body.offset = d.center * body.scale;
    switch (d.kind) {
    case ShapeKind::Box: {
        w.half = glm::max(d.size * s * 0.5f, glm::vec3(kMinExtent));
        auto box = std::make_unique<btBoxShape>(ToBt(w.half));
        // The margin sits inside the box; keep it smaller than thin boxes.
        const float smallest = std::min({w.half.x, w.half.y, w.half.z});
        box->setMargin(std::min(kMaxBoxMargin, smallest * 0.5f));
        body.btShape = std::move(box);
        break;
    }
    case ShapeKind::Sphere:
        w.radius = std::max(d.radius * std::max({s.x, s.y, s.z}), kMinExtent);
        body.btShape = std::make_unique<btSphereShape>(w.radius);
        break;
    case ShapeKind::Capsule: {
        w.radius = std::max(d.radius * std::max(s.x, s.z), kMinExtent);
        const float cylinder = std::max(d.height * s.y - 2.0f * w.radius, 0.0f);
        w.halfSegment = 0.5f * cylinder;
        body.btShape = std::make_unique<btCapsuleShape>(w.radius, cylinder);
        break;
    }
    }
}

// Places the shape for the body's pose and keeps its cells in step.
void WorldState::UpdatePlacement(std::uint32_t slot) {
    Body& body = reg.bodies[slot];
    Volume& v = reg.volumes[slot];
    WorldShape& shape = reg.shapes[slot];
    const glm::vec3& offset = body.offset;
    // A sphere on its origin turns without moving: it needs no axes.
    if (shape.kind != ShapeKind::Sphere || offset != glm::vec3(0.0f))
        shape.axes = glm::mat3_cast(body.rotation);
    shape.center = offset == glm::vec3(0.0f) ? body.position : body.position + shape.axes * offset;
    v.bounds = BoundsOf(shape);
    broad.Place(slot);
    body.unplaced = false;
}

void WorldState::PlaceGrid(int g) {
    for (std::uint32_t slot : unplaced[g])
        PlaceNow(slot);
    unplaced[g].clear();
    unplacedGrids &= ~(std::uint64_t(1) << g);
}

// Recomputes only these two flags from the body's kind and keeps the others, so it has to be
// called again whenever desc.body changes.
void WorldState::SetVolumeKind(std::uint32_t slot) {
    const Body& body = reg.bodies[slot];
    Volume& v = reg.volumes[slot];
    v.flags &= ~(kRigid | kDynamic);
    if (body.HasRigidBody()) v.flags |= kRigid;
    if (body.IsDynamic()) v.flags |= kDynamic;
}

// The step's lists get room for an entry per body, taken as bodies come: a fight's busiest
// moments then seldom make them grow mid-battle.
void WorldState::KeepRoomForBodies() {
    const std::size_t n = reg.bodies.size();
    if (n <= roomForBodies) return;
    roomForBodies = std::max(n, 2 * roomForBodies);
    for (std::vector<Pair>* list : {&overlaps, &carried, &found, &current})
        list->reserve(roomForBodies);
    sorter.Reserve(roomForBodies);
    events.reserve(roomForBodies);
    contactEvents.reserve(roomForBodies);
    moved.reserve(roomForBodies);
    movers.reserve(roomForBodies);
}

// A grid's lists keep room for every body of the grid, enabled or not: weapons disarmed between
// swings then find room when a whole front swings at once.
void WorldState::CountInGrid(std::uint32_t slot) {
    const int g = reg.volumes[slot].Grid();
    Grid& grid = broad.grids[g];
    const std::size_t n = ++grid.bodies;
    if (n <= grid.members.capacity()) return;
    const std::size_t room = std::max(n, 2 * grid.members.capacity());
    grid.members.reserve(room);
    grid.byX.reserve(room);
    unplaced[g].reserve(room);
}

void WorldState::Step(float dt) {
    ++reg.step; // bodies marked since the last step now read as moved
    KeepRoomForBodies();
    if (layersChanged) {
        for (std::uint32_t slot = 0; slot < reg.bodies.size(); ++slot)
            RefreshPairs(slot);
    }
    if (dt > 0.0f) {
        FlushAabbs(true);
        world.stepSimulation(dt, 0, dt);
        ReadBackDynamics();
    } else {
        FlushAabbs(false);
    }
    // Contacts first: the trigger events are merged with them as they come.
    CollectContactEvents();
    CollectTriggerEvents();
    moved.clear();
    layersChanged = false;
}

} // namespace PhysicsDetail

using namespace PhysicsDetail;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (impl_->reg.layers.Collide(layerA, layerB) == collide) return;
    impl_->reg.layers.Set(layerA, layerB, collide);
    impl_->layersChanged = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return impl_->reg.layers.Collide(layerA, layerB);
}

BodyId PhysicsWorld::Add(const BodyDesc& desc, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    Impl& w = *impl_;
    std::uint32_t slot = 0;
    if (!w.freeSlots.empty()) {
        slot = w.freeSlots.back();
        w.freeSlots.pop_back();
        const std::uint16_t generation = w.reg.volumes[slot].generation;
        w.reg.bodies[slot] = Body{};
        w.reg.volumes[slot] = Volume{};
        w.reg.volumes[slot].generation = generation;
        w.reg.shapes[slot] = WorldShape{};
    } else {
        slot = static_cast<std::uint32_t>(w.reg.bodies.size());
        if (slot == kSlotMask) return 0; // a million bodies: no id is left
        w.reg.bodies.emplace_back();
        w.reg.volumes.emplace_back();
        w.reg.shapes.emplace_back();
        w.freeSlots.reserve(w.reg.bodies.capacity()); // room for every slot: no growth per removal
    }
    Body& body = w.reg.bodies[slot];
    body.desc = desc;
    body.desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    body.scale = scale;
    body.position = position;
    body.rotation = Normalized(rotation);
    Volume& v = w.reg.volumes[slot];
    v.order = w.nextOrder++;
    v.layer = static_cast<std::uint8_t>(body.desc.layer);
    v.flags = kEnabled | (desc.isTrigger ? kTrigger : 0);
    v.group = desc.group;
    w.SetVolumeKind(slot);
    w.CountInGrid(slot);
    w.BuildShape(slot);
    w.UpdatePlacement(slot);
    w.broad.Enter(slot);
    if (!desc.isTrigger || body.IsDynamic()) w.CreateRigid(slot);
    w.TrackDynamic(slot);
    w.MarkMoved(slot, w.PendingStamp());
    return w.IdOf(slot);
}

void PhysicsWorld::Remove(BodyId id) {
    Impl& w = *impl_;
    std::uint32_t slot = 0;
    if (!w.Expect(id, slot)) return;
    Body& body = w.reg.bodies[slot];
    if (body.rigid) {
        if (w.reg.volumes[slot].Is(kEnabled)) w.WakeTouching(slot);
        w.world.removeRigidBody(body.rigid.get());
    }
    w.broad.Leave(slot);
    w.reg.volumes[slot].flags &= ~kDynamic;
    body.desc.body = BodyKind::None;
    w.TrackDynamic(slot);
    // Its pairs go unreported once their order no longer matches the slot's; its id names
    // nothing once the slot's generation has moved on.
    body.rigid.reset();
    body.btShape.reset();
    body.awaitingAabb = false;
    body.unplaced = false;
    Volume& v = w.reg.volumes[slot];
    --w.broad.grids[v.Grid()].bodies;
    v.order = 0;
    v.flags = 0;
    v.generation = static_cast<std::uint16_t>((v.generation + 1) & kGenerationMask);
    w.freeSlots.push_back(slot);
}

bool PhysicsWorld::Contains(BodyId id) const {
    std::uint32_t slot = 0;
    return impl_->Lookup(id, slot);
}

// Uses Lookup instead of Expect because a stale id is a permitted question here and yields null.
void* PhysicsWorld::UserData(BodyId id) const {
    std::uint32_t slot = 0;
    return impl_->Lookup(id, slot) ? impl_->reg.bodies[slot].desc.userData : nullptr;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Impl& w = *impl_;
    std::uint32_t slot = 0;
    if (!w.Expect(id, slot)) return;
    Volume& v = w.reg.volumes[slot];
    // Returning on an unchanged state keeps Enter and Leave paired.
    if (v.Is(kEnabled) == enabled) return;
    Body& body = w.reg.bodies[slot];
    if (enabled) {
        v.flags |= kEnabled;
        w.broad.Enter(slot);
        if (body.rigid) {
            w.ApplyActivation(slot);
            if (body.IsDynamic()) body.rigid->activate(true);
            w.RefreshPairs(slot);
        }
    } else {
        // Its cached pairs stay; the dispatcher gives them neither a narrowphase nor a response.
        if (body.rigid) w.WakeTouching(slot);
        v.flags &= ~kEnabled;
        w.broad.Leave(slot);
        if (body.rigid) w.ApplyActivation(slot);
    }
    w.MarkMoved(slot, w.PendingStamp());
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    std::uint32_t slot = 0;
    return impl_->Expect(id, slot) && impl_->reg.volumes[slot].Is(kEnabled);
}

void PhysicsWorld::SetPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Impl& w = *impl_;
    std::uint32_t slot = 0;
    if (!w.Expect(id, slot)) return;
    Body& body = w.reg.bodies[slot];
    body.position = position;
    body.rotation = Normalized(rotation);
    if (!body.rigid) {
        w.DeferPlacement(slot);
        w.MarkMoved(slot, w.PendingStamp());
        return;
    }
    w.UpdatePlacement(slot);
    w.MarkMoved(slot, w.PendingStamp());
    btRigidBody& rigid = *body.rigid;
    const btTransform pose = w.BulletPose(slot);
    rigid.setWorldTransform(pose);
    // A kinematic body keeps its previous interpolation pose: Bullet turns the move into the velocity
    // that pushes dynamic bodies out of the way.
    const bool enabled = w.reg.volumes[slot].Is(kEnabled);
    if (body.desc.body != BodyKind::Kinematic || !enabled) rigid.setInterpolationWorldTransform(pose);
    if (body.IsDynamic()) rigid.activate(true);
    if (!body.HasRigidBody() && enabled) w.WakeTouching(slot);
    w.MarkAabbStale(slot);
}

void PhysicsWorld::SetScale(BodyId id, glm::vec3 scale) {
    Impl& w = *impl_;
    std::uint32_t slot = 0;
    if (!w.Expect(id, slot)) return;
    Body& body = w.reg.bodies[slot];
    if (body.scale == scale) return;
    // Bullet's cached pair algorithms depend on the kind of shape only, which stays the same.
    std::unique_ptr<btCollisionShape> oldShape = std::move(body.btShape);
    body.scale = scale;
    // The rigid body still points at the old shape here; oldShape keeps that alive until
    // setCollisionShape has switched the pointer.
    w.BuildShape(slot);
    w.UpdatePlacement(slot);
    w.MarkMoved(slot, w.PendingStamp());
    if (!body.rigid) return;
    btRigidBody& rigid = *body.rigid;
    rigid.setCollisionShape(body.btShape.get());
    rigid.setWorldTransform(w.BulletPose(slot));
    rigid.setInterpolationWorldTransform(w.BulletPose(slot));
    if (body.IsDynamic()) {
        w.ApplyKind(slot);
        rigid.activate(true);
    }
    if (!body.HasRigidBody() && w.reg.volumes[slot].Is(kEnabled)) w.WakeTouching(slot);
    w.MarkAabbStale(slot);
}

glm::vec3 PhysicsWorld::Position(BodyId id) const {
    std::uint32_t slot = 0;
    return impl_->Expect(id, slot) ? impl_->reg.bodies[slot].position : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::Rotation(BodyId id) const {
    std::uint32_t slot = 0;
    return impl_->Expect(id, slot) ? impl_->reg.bodies[slot].rotation : glm::quat(1, 0, 0, 0);
}

// Works in both directions on an existing body. Resetting the interpolation pose to the current
// one keeps an earlier move from being read as velocity under the new kind.
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    std::uint32_t slot = 0;
    if (!w.Expect(id, slot)) return;
    Body& body = w.reg.bodies[slot];
    if (!body.HasRigidBody()) return;
    const BodyKind kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    if (body.desc.body == kind) return;
    body.desc.body = kind;
    w.SetVolumeKind(slot);
    if (!body.rigid) {
        w.CreateRigid(slot); // a trigger that starts to fall
    } else {
        // Switched in place: Bullet keeps kinematic and dynamic bodies in the same lists.
        body.rigid->setInterpolationWorldTransform(body.rigid->getWorldTransform());
        w.ApplyKind(slot);
        w.RefreshPairs(slot);
    }
    w.TrackDynamic(slot);
    w.MarkMoved(slot, w.PendingStamp());
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    std::uint32_t slot = 0;
    if (!impl_->Expect(id, slot)) return;
    Body& body = impl_->reg.bodies[slot];
    if (!body.HasRigidBody()) return;
    // Stored before the check for a Bullet body, so a trigger that has none yet still remembers
    // the setting.
    body.desc.useGravity = useGravity;
    if (!body.rigid) return;
    impl_->ApplyGravity(body);
    if (body.IsDynamic()) body.rigid->activate(true);
}

glm::vec3 PhysicsWorld::Velocity(BodyId id) const {
    std::uint32_t slot = 0;
    if (!impl_->Expect(id, slot)) return glm::vec3(0.0f);
    const Body& body = impl_->reg.bodies[slot];
    // Plain and static solid colliders own a Bullet body too, hence the second test.
    return body.rigid && body.HasRigidBody() ? ToGlm(body.rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetVelocity(BodyId id, glm::vec3 velocity) {
    btRigidBody* rigid = impl_->DynamicRigid(id);
    if (!rigid) return;
    rigid->setLinearVelocity(ToBt(velocity));
    // Setting a velocity does not wake a sleeping body, which would otherwise not move.
    rigid->activate(true);
}

void PhysicsWorld::AddImpulse(BodyId id, glm::vec3 impulse) {
    btRigidBody* rigid = impl_->DynamicRigid(id);
    if (!rigid) return;
    // Bullet divides by the mass: an impulse of 10 on a mass of 2 adds a speed of 5.
    rigid->applyCentralImpulse(ToBt(impulse));
    rigid->activate(true);
}

void PhysicsWorld::AddVelocityChange(BodyId id, glm::vec3 deltaVelocity) {
    btRigidBody* rigid = impl_->DynamicRigid(id);
    if (!rigid) return;
    // Added directly, so the mass plays no part.
    rigid->setLinearVelocity(rigid->getLinearVelocity() + ToBt(deltaVelocity));
    rigid->activate(true);
}

void PhysicsWorld::SetFriction(BodyId id, float friction) {
    std::uint32_t slot = 0;
    if (!impl_->Expect(id, slot)) return;
    Body& body = impl_->reg.bodies[slot];
    body.desc.friction = friction;
    if (body.rigid) body.rigid->setFriction(friction);
}

void PhysicsWorld::Step(float dt) {
    impl_->Step(dt);
}

// The reference is to the world's own vector: the next Step changes its contents, so copy whatever
// must last longer.
const std::vector<ContactEvent>& PhysicsWorld::Events() const {
    return impl_->events;
}

} // namespace Platform
