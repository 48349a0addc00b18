#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>

namespace Platform {
namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kMaxBoxMargin = 0.04f;
// Queries with an infinite reach are clamped to this, Bullet needs finite end points.
constexpr float kMaxQueryDistance = 1e5f;
// Contact points closer than this count as touching for contact events. Resting bodies hover right
// at zero distance, so a strict test would flicker between Stay and Exit; triggers stay strict.
constexpr float kContactSlop = 0.01f;

btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

btTransform MakeTransform(glm::vec3 position, glm::quat rotation) {
    const float len = glm::length(rotation);
    const glm::quat unit = len > 1e-6f ? rotation / len : glm::quat(1, 0, 0, 0);
    return btTransform(ToBt(unit), ToBt(position));
}

struct Body {
    BodyId id = 0;
    BodyDesc desc; // desc.body is the current kind; SetKinematic switches it
    glm::vec3 scale{1.0f};
    bool enabled = true;
    bool moved = false; // teleported, resized or re-enabled since the last step
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCompoundShape> offset; // holds `shape` at the scaled center when there is one
    std::unique_ptr<btRigidBody> rigid;      // every collider is a rigid body; static ones have no mass

    btCollisionShape* Outer() const { return offset ? offset.get() : shape.get(); }
    bool IsDynamic() const { return desc.body == BodyKind::Dynamic; }
    bool HasRigidBody() const { return desc.body == BodyKind::Kinematic || desc.body == BodyKind::Dynamic; }
};

const Body* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<const Body*>(object->getUserPointer()) : nullptr;
}

// Whether two bodies can ever produce events, judged by kind alone.
bool KindsInteract(const Body& x, const Body& y) {
    if (x.desc.isTrigger || y.desc.isTrigger) return x.HasRigidBody() || y.HasRigidBody();
    return x.IsDynamic() || y.IsDynamic();
}

bool QueryAccepts(const btBroadphaseProxy* proxy, std::uint32_t layerMask, bool hitTriggers) {
    const Body* body = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!body) return false;
    if ((layerMask & (1u << body->desc.layer)) == 0) return false;
    return hitTriggers || !body->desc.isTrigger;
}

struct Overlap {
    BodyId a = 0;
    BodyId b = 0;
    bool trigger = false;
    glm::vec3 normal{0.0f};

    bool SamePair(const Overlap& o) const { return a == o.a && b == o.b; }
    bool operator<(const Overlap& o) const { return std::tie(a, b) < std::tie(o.a, o.b); }
};

class LayerMatrix {
public:
    LayerMatrix() { m_rows.fill(~0u); }
    void Set(int a, int b, bool collide) {
        if (!Valid(a) || !Valid(b)) return;
        SetBit(a, b, collide);
        SetBit(b, a, collide);
    }
    bool Collide(int a, int b) const { return Valid(a) && Valid(b) && (m_rows[a] & (1u << b)) != 0; }

private:
    static bool Valid(int layer) { return layer >= 0 && layer < PhysicsWorld::kLayerCount; }
    void SetBit(int row, int column, bool on) {
        if (on)
            m_rows[row] |= 1u << column;
        else
            m_rows[row] &= ~(1u << column);
    }
    std::array<std::uint32_t, PhysicsWorld::kLayerCount> m_rows{};
};

// Keeps pairs that can never matter out of the broadphase pair cache (static against static, ...).
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Body* x = BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Body* y = BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return x && y && KindsInteract(*x, *y);
    }
};

// Decides every step which cached pairs get a narrowphase. Bullet's own rule skips kinematic against
// static; ours runs any pair that can produce events, unless both sides are asleep and unmoved.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const LayerMatrix& layers)
        : btCollisionDispatcher(config), m_layers(layers) {}

    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
        const Body* x = BodyOf(o0);
        const Body* y = BodyOf(o1);
        if (!x || !y || !KindsInteract(*x, *y) || !m_layers.Collide(x->desc.layer, y->desc.layer))
            return false;
        return o0->isActive() || o1->isActive() || x->moved || y->moved;
    }

    // Bullet drops a cached contact point only once the bodies separate along its normal or slide
    // sideways, so a body passing straight through a trigger would keep its entry point to the far
    // side. Trigger pairs have no impulses worth keeping: start their manifolds afresh every step.
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
        for (int i = 0; i < getNumManifolds(); ++i) {
            btPersistentManifold* m = getManifoldByIndexInternal(i);
            const Body* x = BodyOf(m->getBody0());
            const Body* y = BodyOf(m->getBody1());
            if (!x || !y || !(x->desc.isTrigger || y->desc.isTrigger)) continue;
            if (needsCollision(m->getBody0(), m->getBody1())) clearManifold(m);
        }
        btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
    }

private:
    const LayerMatrix& m_layers;
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, layerMask, hitTriggers);
    }
    std::uint32_t layerMask;
    bool hitTriggers;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
        : ClosestConvexResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, layerMask, hitTriggers);
    }
    std::uint32_t layerMask;
    bool hitTriggers;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* probeObject, std::uint32_t mask, bool triggers)
        : probe(probeObject), layerMask(mask), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, layerMask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (point.getDistance() > 0) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (const Body* body = BodyOf(other)) hits.push_back(body->id);
        return 0;
    }
    const btCollisionObject* probe;
    std::uint32_t layerMask;
    bool hitTriggers;
    std::vector<BodyId> hits;
};

} // namespace

struct PhysicsWorld::Impl {
    // Declaration order is destruction order in reverse: the world goes before what it points to.
    LayerMatrix layers;
    PairFilter pairFilter;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, layers};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::unordered_map<BodyId, std::unique_ptr<Body>> bodies;
    BodyId nextId = 1;
    std::vector<BodyId> movedSinceStep;
    std::vector<Overlap> overlaps; // sorted; the pairs touching after the last step
    std::vector<ContactEvent> events;

    Impl() {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
        // Static colliders only move through SetPose, which refreshes their bounds itself.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& [id, body] : bodies)
            if (body->enabled) world.removeRigidBody(body->rigid.get());
    }

    Body* Find(BodyId id) const {
        auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    void BuildShape(Body& body) {
        const ShapeDesc& d = body.desc.shape;
        const glm::vec3 s = glm::abs(body.scale);
        switch (d.kind) {
        case ShapeKind::Box: {
            const glm::vec3 half = glm::max(d.size * s * 0.5f, glm::vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin sits inside the box; keep it smaller than thin boxes.
            const float smallest = std::min({half.x, half.y, half.z});
            box->setMargin(std::min(kMaxBoxMargin, smallest * 0.5f));
            body.shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere:
            body.shape =
                std::make_unique<btSphereShape>(std::max(d.radius * std::max({s.x, s.y, s.z}), kMinExtent));
            break;
        case ShapeKind::Capsule: {
            const float radius = std::max(d.radius * std::max(s.x, s.z), kMinExtent);
            const float cylinder = std::max(d.height * s.y - 2.0f * radius, 0.0f);
            body.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            break;
        }
        }
        body.offset.reset();
        if (d.center != glm::vec3(0.0f)) {
            body.offset = std::make_unique<btCompoundShape>(false, 1);
            btTransform local;
            local.setIdentity();
            local.setOrigin(ToBt(d.center * body.scale));
            body.offset->addChildShape(local, body.shape.get());
        }
    }

    void UpdateMass(Body& body) {
        btRigidBody& rigid = *body.rigid;
        if (body.IsDynamic()) {
            const float mass = std::max(body.desc.mass, kMinExtent);
            btVector3 inertia(0, 0, 0);
            body.Outer()->calculateLocalInertia(mass, inertia);
            rigid.setMassProps(mass, inertia);
        } else {
            rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        }
        rigid.updateInertiaTensor();
    }

    void ApplyGravity(Body& body) {
        btRigidBody& rigid = *body.rigid;
        if (body.desc.useGravity) {
            rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(world.getGravity());
        } else {
            rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0, 0, 0));
        }
    }

    // Sets mass, flags and activation for the body's current kind. Call while out of the world.
    void ApplyKind(Body& body) {
        btRigidBody& rigid = *body.rigid;
        UpdateMass(body); // also touches CF_STATIC_OBJECT, so the flags are set after it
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
        if (!body.IsDynamic() || body.desc.freezeRotation) rigid.setAngularVelocity(btVector3(0, 0, 0));
        if (!body.IsDynamic()) {
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
        }
        if (body.desc.body == BodyKind::Kinematic)
            rigid.forceActivationState(DISABLE_DEACTIVATION);
        else
            rigid.forceActivationState(ACTIVE_TAG);
        ApplyGravity(body);
    }

    void Insert(Body& body) {
        const int group = static_cast<int>(1u << body.desc.layer);
        world.addRigidBody(body.rigid.get(), group, btBroadphaseProxy::AllFilter);
    }

    void MarkMoved(Body& body) {
        if (!body.moved) movedSinceStep.push_back(body.id);
        body.moved = true;
    }

    // A sleeping body would keep resting on a collider that moved away or vanished.
    void WakeTouching(BodyId id) {
        for (const Overlap& o : overlaps) {
            if (o.a != id && o.b != id) continue;
            Body* other = Find(o.a == id ? o.b : o.a);
            if (other && other->IsDynamic() && other->enabled) other->rigid->activate(true);
        }
    }

    void CollectEvents() {
        std::vector<Overlap> current;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const Body* x = BodyOf(m->getBody0());
            const Body* y = BodyOf(m->getBody1());
            if (!x || !y || !KindsInteract(*x, *y) || !layers.Collide(x->desc.layer, y->desc.layer)) continue;
            const bool trigger = x->desc.isTrigger || y->desc.isTrigger;
            const float limit = trigger ? 0.0f : kContactSlop;
            glm::vec3 normal(0.0f);
            bool touching = false;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& point = m->getContactPoint(p);
                if (point.getDistance() > limit) continue;
                touching = true;
                normal += ToGlm(point.m_normalWorldOnB); // from body1 toward body0
            }
            if (!touching) continue;
            if (x->id > y->id) normal = -normal;
            current.push_back({std::min(x->id, y->id), std::max(x->id, y->id), trigger, normal});
        }
        std::sort(current.begin(), current.end());
        // A pair can own several manifolds (one per child of an offset shape): merge them.
        std::vector<Overlap> merged;
        for (const Overlap& o : current) {
            if (!merged.empty() && merged.back().SamePair(o))
                merged.back().normal += o.normal;
            else
                merged.push_back(o);
        }
        for (Overlap& o : merged) {
            const float len = glm::length(o.normal);
            o.normal = (o.trigger || len < 1e-6f) ? glm::vec3(0.0f) : o.normal / len;
        }

        events.clear();
        auto emit = [this](ContactEvent::Phase phase, const Overlap& o, glm::vec3 normal) {
            events.push_back({phase, o.a, o.b, o.trigger, normal});
        };
        std::size_t i = 0, j = 0;
        while (i < overlaps.size() || j < merged.size()) {
            if (j == merged.size() || (i < overlaps.size() && overlaps[i] < merged[j])) {
                emit(ContactEvent::Phase::Exit, overlaps[i++], glm::vec3(0.0f));
            } else if (i == overlaps.size() || merged[j] < overlaps[i]) {
                emit(ContactEvent::Phase::Enter, merged[j], merged[j].normal);
                ++j;
            } else {
                emit(ContactEvent::Phase::Stay, merged[j], merged[j].normal);
                ++i;
                ++j;
            }
        }
        overlaps = std::move(merged);
    }
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    m_impl->layers.Set(layerA, layerB, collide);
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return m_impl->layers.Collide(layerA, layerB);
}

BodyId PhysicsWorld::Add(const BodyDesc& desc, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    auto body = std::make_unique<Body>();
    body->id = m_impl->nextId++;
    body->desc = desc;
    body->desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    body->scale = scale;
    m_impl->BuildShape(*body);

    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body->Outer());
    info.m_startWorldTransform = MakeTransform(position, rotation);
    info.m_friction = desc.friction;
    body->rigid = std::make_unique<btRigidBody>(info);
    body->rigid->setUserPointer(body.get());
    m_impl->ApplyKind(*body);
    m_impl->Insert(*body);
    m_impl->MarkMoved(*body);

    const BodyId id = body->id;
    m_impl->bodies.emplace(id, std::move(body));
    return id;
}

void PhysicsWorld::Remove(BodyId id) {
    Body* body = m_impl->Find(id);
    if (!body) return;
    if (body->enabled) {
        m_impl->WakeTouching(id);
        m_impl->world.removeRigidBody(body->rigid.get());
    }
    std::erase_if(m_impl->overlaps, [id](const Overlap& o) { return o.a == id || o.b == id; });
    m_impl->bodies.erase(id);
}

bool PhysicsWorld::Contains(BodyId id) const {
    return m_impl->Find(id) != nullptr;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Body* body = m_impl->Find(id);
    if (!body || body->enabled == enabled) return;
    body->enabled = enabled;
    if (enabled) {
        m_impl->Insert(*body);
        if (body->IsDynamic()) body->rigid->activate(true);
        m_impl->MarkMoved(*body);
    } else {
        m_impl->WakeTouching(id);
        m_impl->world.removeRigidBody(body->rigid.get());
    }
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const Body* body = m_impl->Find(id);
    return body && body->enabled;
}

void PhysicsWorld::SetPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Body* body = m_impl->Find(id);
    if (!body) return;
    btRigidBody& rigid = *body->rigid;
    const btTransform pose = MakeTransform(position, rotation);
    rigid.setWorldTransform(pose);
    // A kinematic body keeps its previous interpolation pose: Bullet turns the move into the velocity
    // that pushes dynamic bodies out of the way.
    if (body->desc.body != BodyKind::Kinematic || !body->enabled) rigid.setInterpolationWorldTransform(pose);
    if (body->IsDynamic()) rigid.activate(true);
    if (!body->HasRigidBody()) m_impl->WakeTouching(id);
    m_impl->MarkMoved(*body);
    if (body->enabled) m_impl->world.updateSingleAabb(&rigid);
}

void PhysicsWorld::SetScale(BodyId id, glm::vec3 scale) {
    Body* body = m_impl->Find(id);
    if (!body || body->scale == scale) return;
    // Destroyed at the end of this call, after the pair cache let go of them.
    std::unique_ptr<btCollisionShape> oldShape = std::move(body->shape);
    std::unique_ptr<btCompoundShape> oldOffset = std::move(body->offset);
    body->scale = scale;
    m_impl->BuildShape(*body);
    btRigidBody& rigid = *body->rigid;
    rigid.setCollisionShape(body->Outer());
    if (body->IsDynamic()) {
        m_impl->UpdateMass(*body);
        rigid.activate(true);
    }
    if (!body->HasRigidBody()) m_impl->WakeTouching(id);
    m_impl->MarkMoved(*body);
    if (body->enabled) {
        // Collision algorithms cached per pair may hold the old shapes.
        m_impl->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rigid.getBroadphaseHandle(),
                                                                          &m_impl->dispatcher);
        m_impl->world.updateSingleAabb(&rigid);
    }
}

glm::vec3 PhysicsWorld::Position(BodyId id) const {
    const Body* body = m_impl->Find(id);
    return body ? ToGlm(body->rigid->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::Rotation(BodyId id) const {
    const Body* body = m_impl->Find(id);
    return body ? ToGlm(body->rigid->getWorldTransform().getRotation()) : glm::quat(1, 0, 0, 0);
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Body* body = m_impl->Find(id);
    if (!body || !body->HasRigidBody()) return;
    const BodyKind kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    if (body->desc.body == kind) return;
    // Re-inserting lets the broadphase filter see the new kind.
    if (body->enabled) m_impl->world.removeRigidBody(body->rigid.get());
    body->desc.body = kind;
    body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
    m_impl->ApplyKind(*body);
    if (body->enabled) m_impl->Insert(*body);
    m_impl->MarkMoved(*body);
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    Body* body = m_impl->Find(id);
    if (!body || !body->HasRigidBody()) return;
    body->desc.useGravity = useGravity;
    m_impl->ApplyGravity(*body);
    if (body->IsDynamic()) body->rigid->activate(true);
}

glm::vec3 PhysicsWorld::Velocity(BodyId id) const {
    const Body* body = m_impl->Find(id);
    return body && body->HasRigidBody() ? ToGlm(body->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetVelocity(BodyId id, glm::vec3 velocity) {
    Body* body = m_impl->Find(id);
    if (!body || !body->IsDynamic()) return;
    body->rigid->setLinearVelocity(ToBt(velocity));
    body->rigid->activate(true);
}

void PhysicsWorld::AddImpulse(BodyId id, glm::vec3 impulse) {
    Body* body = m_impl->Find(id);
    if (!body || !body->IsDynamic()) return;
    body->rigid->applyCentralImpulse(ToBt(impulse));
    body->rigid->activate(true);
}

void PhysicsWorld::AddVelocityChange(BodyId id, glm::vec3 deltaVelocity) {
    Body* body = m_impl->Find(id);
    if (!body || !body->IsDynamic()) return;
    body->rigid->setLinearVelocity(body->rigid->getLinearVelocity() + ToBt(deltaVelocity));
    body->rigid->activate(true);
}

void PhysicsWorld::SetFriction(BodyId id, float friction) {
    Body* body = m_impl->Find(id);
    if (!body) return;
    body->desc.friction = friction;
    body->rigid->setFriction(friction);
}

void PhysicsWorld::Step(float dt) {
    if (dt > 0.0f) m_impl->world.stepSimulation(dt, 0, dt);
    m_impl->CollectEvents();
    for (BodyId id : m_impl->movedSinceStep)
        if (Body* body = m_impl->Find(id)) body->moved = false;
    m_impl->movedSinceStep.clear();
}

const std::vector<ContactEvent>& PhysicsWorld::Events() const {
    return m_impl->events;
}

std::optional<RayHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, bool hitTriggers) const {
    const float len = glm::length(direction);
    if (len < 1e-6f || !(maxDistance > 0.0f)) return std::nullopt;
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / len * reach);
    RayCallback callback(from, to, layerMask, hitTriggers);
    m_impl->world.rayTest(from, to, callback);
    const Body* body = BodyOf(callback.m_collisionObject);
    if (!callback.hasHit() || !body) return std::nullopt;
    return RayHit{body->id, ToGlm(callback.m_hitPointWorld), glm::normalize(ToGlm(callback.m_hitNormalWorld)),
                  callback.m_closestHitFraction * reach};
}

std::vector<BodyId> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                                bool hitTriggers) const {
    if (!(radius > 0.0f)) return {};
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback callback(&probe, layerMask, hitTriggers);
    m_impl->world.contactTest(&probe, callback);
    std::vector<BodyId>& hits = callback.hits;
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return std::move(hits);
}

std::optional<RayHit> PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                               float maxDistance, std::uint32_t layerMask,
                                               bool hitTriggers) const {
    const float len = glm::length(direction);
    if (len < 1e-6f || !(maxDistance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / len * reach);
    btSphereShape sphere(radius);
    SweepCallback callback(from, to, layerMask, hitTriggers);
    m_impl->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), callback);
    const Body* body = BodyOf(callback.m_hitCollisionObject);
    if (!callback.hasHit() || !body) return std::nullopt;
    return RayHit{body->id, ToGlm(callback.m_hitPointWorld), glm::normalize(ToGlm(callback.m_hitNormalWorld)),
                  callback.m_closestHitFraction * reach};
}

} // namespace Platform
