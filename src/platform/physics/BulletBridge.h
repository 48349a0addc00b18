#pragma once
// What ties the bodies to Bullet: conversions, the broadphase filter and the dispatcher that keep
// pairs that can never matter out of Bullet's pair machinery, and the callbacks of its queries.

#include "platform/physics/Body.h"

#include <cstdint>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Platform::PhysicsDetail {

inline btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const Registry& registry) : registry_(registry) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return registry_.SolidsPair(
            Registry::SlotOf(static_cast<const btCollisionObject*>(p0->m_clientObject)),
            Registry::SlotOf(static_cast<const btCollisionObject*>(p1->m_clientObject)));
    }

private:
    const Registry& registry_;
};

// Decides every step which cached pairs get a narrowphase. Bullet's own rule skips kinematic against
// static; ours runs any pair that can produce events, unless both sides are asleep and unmoved.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const Registry& registry)
        : btCollisionDispatcher(config), registry_(registry) {}

    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
        const int x = Registry::SlotOf(o0), y = Registry::SlotOf(o1);
        if (!registry_.SolidsPair(x, y)) return false;
        return o0->isActive() || o1->isActive() || registry_.Moved(x) || registry_.Moved(y);
    }
    // A pair cached before one side was disabled keeps its manifold: it must push nothing.
    bool needsResponse(const btCollisionObject* o0, const btCollisionObject* o1) override {
        return btCollisionDispatcher::needsResponse(o0, o1) &&
               registry_.SolidsPair(Registry::SlotOf(o0), Registry::SlotOf(o1));
    }

private:
    const Registry& registry_;
};

inline // Solid queries through Bullet: triggers are never in its world, disabled bodies are masked.
    bool
    QueryAccepts(const Registry& registry, const btBroadphaseProxy* proxy, std::uint32_t layerMask) {
    const int slot = Registry::SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (slot < 0) return false;
    const Volume& v = registry.volumes[slot];
    return v.Is(kEnabled) && !v.Is(kTrigger) && (layerMask & (1u << v.layer)) != 0;
}

// Bullet's closest-hit callback for a ray or a sweep, seeing only what QueryAccepts lets through.
template <class Closest> struct QueryCallback : Closest {
    QueryCallback(const Registry& r, const btVector3& from, const btVector3& to, std::uint32_t mask)
        : Closest(from, to), registry(r), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(registry, proxy, layerMask);
    }
    const Registry& registry;
    std::uint32_t layerMask;
};
using RayCallback = QueryCallback<btCollisionWorld::ClosestRayResultCallback>;
using SweepCallback = QueryCallback<btCollisionWorld::ClosestConvexResultCallback>;

// Adds the cached pairs of one proxy with everything its bounds overlap, after a change the
// broadphase cannot see (re-enabled, kind switched, layer matrix changed). The filter still decides.
struct PairAdder : btDbvt::ICollide {
    PairAdder(btBroadphaseProxy* p, btOverlappingPairCache& c) : self(p), cache(c) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other != self) cache.addOverlappingPair(self, other);
    }
    btBroadphaseProxy* self;
    btOverlappingPairCache& cache;
};

} // namespace Platform::PhysicsDetail
