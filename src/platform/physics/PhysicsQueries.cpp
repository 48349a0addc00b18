// Rays, sweeps and sphere overlaps: solids through Bullet's world, trigger volumes (kept out of it)
// one by one from their grids.

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldState.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Queries with an infinite reach are clamped to this, Bullet needs finite end points.
constexpr float kMaxQueryDistance = 1e5f;

} // namespace

using namespace PhysicsDetail;

std::optional<RayHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, bool hitTriggers) const {
    const float len = glm::length(direction);
    if (len < 1e-6f || !(maxDistance > 0.0f)) return std::nullopt;
    Impl& w = *m_impl;
    w.FlushAabbs(false);
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 delta = direction / len * reach;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + delta);
    RayCallback callback(w.reg, from, to, layerMask);
    w.world.rayTest(from, to, callback);
    int best = callback.hasHit() ? Registry::SlotOf(callback.m_collisionObject) : -1;
    if (hitTriggers) {
        btCollisionObject probe;
        const btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);
        std::uint32_t layers = layerMask & w.broad.layersWithMembers[1];
        while (layers) {
            const int layer = std::countr_zero(layers);
            layers &= layers - 1;
            for (std::uint32_t slot : w.broad.grids[layer * 2 + 1].members) {
                if (!SegmentHitsBounds(origin, delta, callback.m_closestHitFraction,
                                       w.reg.volumes[slot].bounds))
                    continue;
                const Body& body = w.reg.bodies[slot];
                const float before = callback.m_closestHitFraction;
                probe.setCollisionShape(body.btShape.get());
                const btTransform pose = w.BulletPose(slot);
                probe.setWorldTransform(pose);
                btCollisionWorld::rayTestSingle(rayFrom, rayTo, &probe, body.btShape.get(), pose, callback);
                if (callback.m_closestHitFraction < before) best = static_cast<int>(slot);
            }
        }
    }
    if (best < 0 || !callback.hasHit()) return std::nullopt;
    return RayHit{w.reg.volumes[best].id, ToGlm(callback.m_hitPointWorld),
                  glm::normalize(ToGlm(callback.m_hitNormalWorld)), callback.m_closestHitFraction * reach};
}

bool PhysicsWorld::AnyOverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                    bool hitTriggers) const {
    return m_impl->broad.ForEachSphereOverlap(center, radius, layerMask, hitTriggers,
                                              [](std::uint32_t) { return true; });
}

std::vector<BodyId> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                                bool hitTriggers) const {
    const Impl& w = *m_impl;
    std::vector<BodyId> hits;
    w.broad.ForEachSphereOverlap(center, radius, layerMask, hitTriggers, [&](std::uint32_t slot) {
        hits.push_back(w.reg.volumes[slot].id);
        return false;
    });
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

std::optional<RayHit> PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                               float maxDistance, std::uint32_t layerMask,
                                               bool hitTriggers) const {
    const float len = glm::length(direction);
    if (len < 1e-6f || !(maxDistance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
    Impl& w = *m_impl;
    w.FlushAabbs(false);
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 delta = direction / len * reach;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + delta);
    const btTransform sweepFrom(btQuaternion::getIdentity(), from), sweepTo(btQuaternion::getIdentity(), to);
    btSphereShape sphere(radius);
    SweepCallback callback(w.reg, from, to, layerMask);
    w.world.convexSweepTest(&sphere, sweepFrom, sweepTo, callback);
    int best = callback.hasHit() ? Registry::SlotOf(callback.m_hitCollisionObject) : -1;
    if (hitTriggers) {
        // Bullet's own sweep against each candidate, as the world's sweep does for solids.
        btCollisionObject probe;
        std::uint32_t layers = layerMask & w.broad.layersWithMembers[1];
        while (layers) {
            const int layer = std::countr_zero(layers);
            layers &= layers - 1;
            for (std::uint32_t slot : w.broad.grids[layer * 2 + 1].members) {
                Aabb grown = w.reg.volumes[slot].bounds;
                grown.lo -= glm::vec3(radius);
                grown.hi += glm::vec3(radius);
                if (!SegmentHitsBounds(origin, delta, callback.m_closestHitFraction, grown)) continue;
                const Body& body = w.reg.bodies[slot];
                const float before = callback.m_closestHitFraction;
                probe.setCollisionShape(body.btShape.get());
                const btTransform pose = w.BulletPose(slot);
                probe.setWorldTransform(pose);
                btCollisionWorld::objectQuerySingle(&sphere, sweepFrom, sweepTo, &probe, body.btShape.get(),
                                                    pose, callback, 0.0f);
                if (callback.m_closestHitFraction < before) best = static_cast<int>(slot);
            }
        }
    }
    if (best < 0 || !callback.hasHit()) return std::nullopt;
    return RayHit{w.reg.volumes[best].id, ToGlm(callback.m_hitPointWorld),
                  glm::normalize(ToGlm(callback.m_hitNormalWorld)), callback.m_closestHitFraction * reach};
}

} // namespace Platform
