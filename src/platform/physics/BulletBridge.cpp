#include "platform/physics/BulletBridge.h"
#include "platform/physics/WorldState.h"

#include <algorithm>

namespace Platform::PhysicsDetail {

// The flag matters as well as the zero vector: Bullet gives a dynamic body the world's gravity
// when it is added, unless this flag is set. Bullet turns gravity into a force using the mass, so
// ApplyKind calls this after setMassProps.
void WorldState::ApplyGravity(Body& body) {
    btRigidBody& rigid = *body.rigid;
    if (body.desc.useGravity) {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(world.getGravity());
    } else {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    }
}

// The forced setter is needed because Bullet's plain one refuses to leave DISABLE_DEACTIVATION and
// DISABLE_SIMULATION, so a body could not be enabled again or stop being kinematic. Being disabled
// is tested first and wins over every kind.
void WorldState::ApplyActivation(std::uint32_t slot) {
    Body& body = reg.bodies[slot];
    btRigidBody& rigid = *body.rigid;
    if (!reg.volumes[slot].Is(kEnabled))
        rigid.forceActivationState(DISABLE_SIMULATION); // not integrated, not woken
    else if (body.desc.body == BodyKind::Kinematic)
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    else if (body.IsDynamic())
        rigid.forceActivationState(ACTIVE_TAG);
    else
        rigid.forceActivationState(ISLAND_SLEEPING); // static: Bullet updates nothing of it
    // Restarts the sleep timer, so idle time from before the change does not put the body to sleep
    // early.
    if (body.IsDynamic()) rigid.setDeactivationTime(0);
}

// Mass, flags, rotation lock and activation for the body's current kind.
void WorldState::ApplyKind(std::uint32_t slot) {
    Body& body = reg.bodies[slot];
    btRigidBody& rigid = *body.rigid;
    if (body.IsDynamic()) {
        // Bullet takes mass 0 to mean static, so a dynamic body described with mass 0 gets 0.0001
        // instead and still moves.
        const float mass = std::max(body.desc.mass, kMinExtent);
        btVector3 inertia(0, 0, 0);
        body.btShape->calculateLocalInertia(mass, inertia);
        rigid.setMassProps(mass, inertia);
    } else {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    }
    // The world-space tensor depends on the new local inertia and the current rotation; without
    // this it would keep the old kind's values for now.
    rigid.updateInertiaTensor();
    // setMassProps touches CF_STATIC_OBJECT, so the flags are set after it.
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    switch (body.desc.body) {
    case BodyKind::None:
    case BodyKind::Static:
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        break;
    case BodyKind::Kinematic:
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        break;
    case BodyKind::Dynamic:
        break;
    }
    rigid.setCollisionFlags(flags);
    rigid.setAngularFactor(body.IsDynamic() && body.desc.freezeRotation ? 0.0f : 1.0f);
    // The angular factor only scales later impulses, so spin the body already has must be cleared
    // here or it would go on turning.
    if (!body.IsDynamic() || body.desc.freezeRotation) rigid.setAngularVelocity(btVector3(0, 0, 0));
    if (!body.IsDynamic()) rigid.setLinearVelocity(btVector3(0, 0, 0));
    ApplyGravity(body);
    ApplyActivation(slot);
}

void WorldState::CreateRigid(std::uint32_t slot) {
    PlaceNow(slot); // a trigger that starts to fall starts where it was last put
    Body& body = reg.bodies[slot];
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body.btShape.get());
    info.m_startWorldTransform = BulletPose(slot);
    info.m_friction = body.desc.friction;
    body.rigid = std::make_unique<btRigidBody>(info);
    body.rigid->setUserIndex(static_cast<int>(slot));
    // The kind is applied before the body enters the world, so Bullet files it correctly
    // (static bodies stay out of its list of moving ones).
    ApplyKind(slot);
    const int group = static_cast<int>(1u << body.desc.layer);
    world.addRigidBody(body.rigid.get(), group, btBroadphaseProxy::AllFilter);
    ApplyActivation(slot); // adding a static body puts it to sleep; re-apply for the others
}

void WorldState::TrackDynamic(std::uint32_t slot) {
    Body& body = reg.bodies[slot];
    // Both halves are needed: the index starts at 0 and goes stale after removal, so it counts
    // only if the list really holds this slot there. That also makes repeated calls harmless.
    const bool listed = body.dynamicIndex < dynamics.size() && dynamics[body.dynamicIndex] == slot;
    const bool wanted = body.rigid && body.IsDynamic();
    if (wanted == listed) return;
    if (wanted) {
        body.dynamicIndex = static_cast<std::uint32_t>(dynamics.size());
        dynamics.push_back(slot);
    } else {
        const std::uint32_t at = body.dynamicIndex;
        // The last entry fills the gap, so removal takes constant time but changes the order.
        // Removing slot 4 from {4, 9, 7} gives {7, 9}, and body 7 now has index 0.
        dynamics[at] = dynamics.back();
        reg.bodies[dynamics[at]].dynamicIndex = at;
        dynamics.pop_back();
    }
}

void WorldState::RefreshPairs(std::uint32_t slot) {
    btRigidBody* rigid = reg.bodies[slot].rigid.get();
    if (!rigid || !reg.volumes[slot].Is(kEnabled)) return;
    // The bounds come first, because the tree search below uses the volume stored in the proxy's
    // leaf.
    world.updateSingleAabb(rigid);
    auto* proxy = static_cast<btDbvtProxy*>(rigid->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return;
    PairAdder adder(proxy, *broadphase.getOverlappingPairCache());
    // The broadphase keeps recently moved and settled proxies in separate trees, so both are
    // searched.
    for (btDbvt& tree : broadphase.m_sets)
        if (tree.m_root) tree.collideTV(tree.m_root, proxy->leaf->volume, adder);
}

// A sleeping body would keep resting on a collider that moved away or vanished.
void WorldState::WakeTouching(std::uint32_t slot) {
    if (reg.bodies[slot].contacts == 0) return;
    const std::uint32_t order = reg.volumes[slot].order;
    for (const Pair& p : contacts) {
        // Pairs name bodies by order as well as slot, because a slot can pass to a later body; the
        // partner is therefore checked with both before it is touched.
        if (p.a() != order && p.b() != order) continue;
        const std::uint32_t other = p.a() == order ? p.slotB : p.slotA;
        if (!Alive(other, p.a() == order ? p.b() : p.a())) continue;
        Body& body = reg.bodies[other];
        if (body.rigid && body.IsDynamic() && reg.volumes[other].Is(kEnabled)) body.rigid->activate(true);
    }
}

void WorldState::MarkAabbStale(std::uint32_t slot) {
    Body& body = reg.bodies[slot];
    // The flag keeps a body in the list once, however often it moves before the next flush.
    if (!body.rigid || body.awaitingAabb) return;
    body.awaitingAabb = true;
    aabbStale.push_back(slot);
}

// Bullet's bounds of bodies moved since; Bullet itself refreshes those it simulates when
// stepping (`stepping`), so those are skipped then.
void WorldState::FlushAabbs(bool stepping) {
    for (std::uint32_t slot : aabbStale) {
        Body& body = reg.bodies[slot];
        if (!body.awaitingAabb || !body.rigid) continue;
        // Cleared even when the update is skipped below, so a later move can queue the body again.
        // A disabled body loses nothing: RefreshPairs recomputes its bounds once it is enabled.
        body.awaitingAabb = false;
        if (!reg.volumes[slot].Is(kEnabled)) continue;
        if (stepping && body.rigid->isActive()) continue;
        world.updateSingleAabb(body.rigid.get());
    }
    aabbStale.clear();
}

// Dynamic bodies moved by the simulation: their poses, shapes and cells follow.
void WorldState::ReadBackDynamics() {
    for (std::uint32_t slot : dynamics) {
        Body& body = reg.bodies[slot];
        if (!reg.volumes[slot].Is(kEnabled) || !body.rigid->isActive()) continue;
        const btTransform& t = body.rigid->getWorldTransform();
        const glm::quat rotation = ToGlm(t.getRotation());
        const glm::vec3 center = ToGlm(t.getOrigin());
        const glm::vec3 position = center - glm::mat3_cast(rotation) * body.offset;
        if (position == body.position && rotation == body.rotation) continue;
        body.position = position;
        body.rotation = rotation;
        UpdatePlacement(slot);
        MarkMoved(slot, reg.step);
    }
}

} // namespace Platform::PhysicsDetail
