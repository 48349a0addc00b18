// Rays, sweeps and sphere overlaps: solids through Bullet's world, trigger volumes (kept out of it)
// one by one from their grids.

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldState.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Platform {
namespace {

// Queries with an infinite reach are clamped to this, Bullet needs finite end points.
constexpr float kMaxQueryDistance = 1e5f;

using namespace PhysicsDetail;

// Trigger volumes are not in Bullet's world, so a query that wants them tests them one by one:
// each on the layers whose bounds, grown by `grow`, the segment from `origin` by `delta` meets
// before the closest hit so far goes through Bullet's own single-object test,
// `test(probe, shape, pose)`. The slot of the closest hit, `best` when no trigger beat it.
template <class Callback, class Test>
int ClosestTrigger(const WorldState& w, std::uint32_t layerMask, glm::vec3 origin, glm::vec3 delta,
                   float grow, const Callback& callback, int best, Test&& test) {
    // Bullet's single-object tests want a collision object, and a trigger has none in Bullet's
    // world, so this one probe takes each candidate's shape and pose in turn.
    btCollisionObject probe;
    std::uint32_t layers = layerMask & w.broad.layersWithMembers[1];
    while (layers) {
        // Takes the lowest set bit and clears it on the next line, so only layers that have
        // triggers cost anything: bits 1 and 4 give layer 1, then layer 4, then the loop ends.
        const int layer = std::countr_zero(layers);
        layers &= layers - 1;
        // Each layer has two grids, solids at the even index and triggers at the odd one: the
        // triggers of layer 3 are in grid 7.
        for (std::uint32_t slot : w.broad.grids[layer * 2 + 1].members) {
            Aabb reach = w.reg.volumes[slot].bounds;
            reach.lo -= glm::vec3(grow);
            reach.hi += glm::vec3(grow);
            // The callback is the same object that `test` writes its hits into, so its fraction
            // shrinks as hits come in and later candidates behind the closest one are dropped
            // before the exact test.
            if (!SegmentHitsBounds(origin, delta, callback.m_closestHitFraction, reach)) continue;
            const Body& body = w.reg.bodies[slot];
            const float before = callback.m_closestHitFraction;
            probe.setCollisionShape(body.btShape.get());
            const btTransform pose = w.BulletPose(slot);
            probe.setWorldTransform(pose);
            test(probe, body.btShape.get(), pose);
            // Strictly smaller, so a tie keeps the earlier hit: with a solid at fraction 0.5, a
            // trigger at 0.3 takes over and one at 0.5 does not.
            if (callback.m_closestHitFraction < before) best = static_cast<int>(slot);
        }
    }
    return best;
}

// Turns the callback's closest hit into a result. The body comes from `best`, not from the
// callback's object pointer, since that could name the probe, which is gone by now. The distance
// is the fraction of the clamped reach: 0.25 of 40 gives 10.
template <class Callback>
std::optional<RayHit> HitOf(const WorldState& w, int best, const Callback& callback, float reach) {
    if (best < 0 || !callback.hasHit()) return std::nullopt;
    return RayHit{w.IdOf(static_cast<std::uint32_t>(best)), ToGlm(callback.m_hitPointWorld),
                  glm::normalize(ToGlm(callback.m_hitNormalWorld)), callback.m_closestHitFraction * reach};
}

} // namespace

// Solids go first through Bullet, then triggers continue on the same callback, so one closest
// fraction ranks both kinds.
std::optional<RayHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, bool hitTriggers) const {
    const float len = glm::length(direction);
    // A direction too short to normalize hits nothing. The negated comparison also turns away a
    // NaN distance, which a plain `<= 0` would let through.
    if (len < 1e-6f || !(maxDistance > 0.0f)) return std::nullopt;
    Impl& w = *impl_;
    w.FlushAabbs(false);
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 delta = direction / len * reach;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + delta);
    RayCallback callback(w.reg, from, to, layerMask);
    w.world.rayTest(from, to, callback);
    int best = callback.hasHit() ? Registry::SlotOf(callback.m_collisionObject) : -1;
    if (hitTriggers) {
        // Trigger volumes may still be waiting to be placed, and ClosestTrigger reads their
        // bounds, so this has to come before it.
        w.PlaceLayers(layerMask, true);
        const btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);
        best =
            ClosestTrigger(w, layerMask, origin, delta, 0.0f, callback, best,
                           [&](btCollisionObject& probe, btCollisionShape* shape, const btTransform& pose) {
                               btCollisionWorld::rayTestSingle(rayFrom, rayTo, &probe, shape, pose, callback);
                           });
    }
    return HitOf(w, best, callback, reach);
}

bool PhysicsWorld::AnyOverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                    bool hitTriggers) const {
    impl_->PlaceLayers(layerMask, hitTriggers);
    // The visitor returns true at the first overlap, which ends the walk, so the cost does not
    // grow with the number of bodies inside.
    return impl_->broad.ForEachSphereOverlap(center, radius, layerMask, hitTriggers,
                                             [](std::uint32_t) { return true; });
}

// Gathers slots, then sorts and dedupes them before making ids, so the result follows the bodies'
// arrival and not the layout of grids and slots.
std::vector<BodyId> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                                bool hitTriggers) const {
    impl_->PlaceLayers(layerMask, hitTriggers);
    const Impl& w = *impl_;
    std::vector<std::uint32_t> slots;
    w.broad.ForEachSphereOverlap(center, radius, layerMask, hitTriggers, [&](std::uint32_t slot) {
        slots.push_back(slot);
        // False keeps the walk going, as here every overlap is wanted.
        return false;
    });
    const auto order = [&](std::uint32_t slot) { return w.reg.volumes[slot].order; };
    std::sort(slots.begin(), slots.end(),
              [&](std::uint32_t x, std::uint32_t y) { return order(x) < order(y); });
    // `unique` drops only neighbors. No two live bodies share an order, so the sort has put
    // repeats of one slot side by side.
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    std::vector<BodyId> hits;
    hits.reserve(slots.size());
    for (std::uint32_t slot : slots)
        hits.push_back(w.IdOf(slot));
    return hits;
}

// Works as Raycast does, with a sphere swept along the segment. The distance returned is how far
// the sphere's center travels before touching, not the distance to the contact point.
std::optional<RayHit> PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                               float maxDistance, std::uint32_t layerMask,
                                               bool hitTriggers) const {
    const float len = glm::length(direction);
    if (len < 1e-6f || !(maxDistance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
    Impl& w = *impl_;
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
        w.PlaceLayers(layerMask, true);
        // Bullet's own sweep against each candidate, as the world's sweep does for solids.
        best =
            ClosestTrigger(w, layerMask, origin, delta, radius, callback, best,
                           [&](btCollisionObject& probe, btCollisionShape* shape, const btTransform& pose) {
                               btCollisionWorld::objectQuerySingle(&sphere, sweepFrom, sweepTo, &probe, shape,
                                                                   pose, callback, 0.0f);
                           });
    }
    return HitOf(w, best, callback, reach);
}

} // namespace Platform
