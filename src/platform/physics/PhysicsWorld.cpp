#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include <btBulletDynamicsCommon.h>
#include <glm/mat3x3.hpp>

// Two halves share the bodies:
// - Solid bodies (and triggers while they are dynamic, so that they fall) live in a Bullet world
//   that simulates them and reports their contacts. A broadphase filter keeps every pair that can
//   never matter (layers that do not collide, two parts of one body, static against kinematic, any
//   trigger) out of Bullet's pair cache.
// - Every enabled body also sits in a uniform grid of cells, one grid per layer and trigger flag.
//   Trigger overlaps come from there: each step, bodies look up the cells they cover in the grids
//   they can pair with and test the shapes they find there exactly. Between two grids only one side
//   looks (the cheaper: a handful of swinging weapons look for the hit boxes, not the other way
//   round). Pairs whose bodies both stood still are carried over untested.
// Overlaps are kept as sorted arrays of pairs, so Enter/Stay/Exit come out of one merge, in (a, b)
// order, and a removed body's pairs are simply dropped the next time the array is walked.

namespace Platform {
namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kMaxBoxMargin = 0.04f;
// Queries with an infinite reach are clamped to this, Bullet needs finite end points.
constexpr float kMaxQueryDistance = 1e5f;
// Contact points closer than this count as touching for contact events. Resting bodies hover right
// at zero distance, so a strict test would flicker between Stay and Exit; triggers stay strict.
constexpr float kContactSlop = 0.01f;

// A soldier is one or two cells; its 3 m newcomer sphere a few per axis. A volume moving 7 cm a
// step changes cells every few dozen steps.
constexpr float kCellSize = 2.0f;
// Volumes covering more cells than this are kept in one list per grid that every query visits.
constexpr std::int64_t kMaxCellsPerVolume = 512;
// A query over more than one cell walks the x-sorted members in its x span instead, when they
// are at most this many per cell it would look up (a lookup costs a hash and a miss or two).
constexpr std::int64_t kEdgesPerCell = 4;
// Cell coordinates are clamped to +-kCellLimit so that a cell key fits 19 bits per axis.
constexpr int kCellLimit = (1 << 18) - 1;
constexpr int kGridCount = PhysicsWorld::kLayerCount * 2; // per layer: solids, triggers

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

glm::quat Normalized(glm::quat q) {
    const float len2 = glm::dot(q, q);
    if (std::abs(len2 - 1.0f) < 1e-6f) return q; // the usual case: spare the square root
    return len2 > 1e-12f ? q / std::sqrt(len2) : glm::quat(1, 0, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Open-addressing hash map from 64-bit keys to 32-bit values; erasing shifts the probe chain back,
// so it never fills up with tombstones. Key and value sit side by side: one cache line a lookup.
class FlatMap {
public:
    const std::uint32_t* Find(std::uint64_t key) const {
        if (m_slots.empty()) return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key) return &m_slots[i].value;
            if (m_slots[i].key == kEmpty) return nullptr;
        }
    }
    // The key must not be present.
    void Insert(std::uint64_t key, std::uint32_t value) {
        if ((m_count + 1) * 2 > m_slots.size()) Grow();
        std::size_t i = Home(key);
        while (m_slots[i].key != kEmpty)
            i = (i + 1) & m_mask;
        m_slots[i] = {key, value};
        ++m_count;
    }
    void Erase(std::uint64_t key) {
        if (m_slots.empty()) return;
        std::size_t i = Home(key);
        while (m_slots[i].key != key) {
            if (m_slots[i].key == kEmpty) return;
            i = (i + 1) & m_mask;
        }
        // Pull later members of the chain into the hole when their home lies at or before it.
        for (std::size_t j = (i + 1) & m_mask; m_slots[j].key != kEmpty; j = (j + 1) & m_mask) {
            const std::size_t home = Home(m_slots[j].key);
            if (((j - home) & m_mask) >= ((j - i) & m_mask)) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i].key = kEmpty;
        --m_count;
    }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
    struct Slot {
        std::uint64_t key = kEmpty;
        std::uint32_t value = 0;
    };
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    void Grow() {
        std::vector<Slot> old = std::move(m_slots);
        const std::size_t capacity = std::max<std::size_t>(16, old.size() * 2);
        m_shift = 64 - std::countr_zero(capacity);
        m_mask = capacity - 1;
        m_slots.assign(capacity, Slot{});
        m_count = 0;
        for (const Slot& slot : old)
            if (slot.key != kEmpty) Insert(slot.key, slot.value);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    std::size_t m_mask = 0;
    int m_shift = 64;
};

// ---------------------------------------------------------------------------------------------
// Shapes in world space and yes/no overlap tests between them. Every test is exact for the three
// shapes (box, sphere, capsule); only rounding stands between them and the true answer. Shapes
// that merely touch count as overlapping.

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f}; // world position of the shape's center
    glm::mat3 axes{1.0f};   // world rotation; column i is the shape's local axis i
    glm::vec3 half{0.5f};   // box: half extents
    float radius = 0.5f;    // sphere, capsule
    float halfSegment = 0;  // capsule: half the length of its core segment, along local Y

    glm::vec3 SegmentA() const { return center - axes[1] * halfSegment; }
    glm::vec3 SegmentB() const { return center + axes[1] * halfSegment; }
};

struct Aabb {
    glm::vec3 lo{0.0f}, hi{0.0f};
};

Aabb BoundsOf(const WorldShape& s) {
    glm::vec3 extent(0.0f);
    switch (s.kind) {
    case ShapeKind::Box: {
        const glm::mat3 a(glm::abs(s.axes[0]), glm::abs(s.axes[1]), glm::abs(s.axes[2]));
        extent = a * s.half;
        break;
    }
    case ShapeKind::Sphere:
        extent = glm::vec3(s.radius);
        break;
    case ShapeKind::Capsule:
        extent = glm::abs(s.axes[1]) * s.halfSegment + glm::vec3(s.radius);
        break;
    }
    return {s.center - extent, s.center + extent};
}

bool BoundsOverlap(const Aabb& a, const Aabb& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

float Dot(glm::vec3 a, glm::vec3 b) {
    return glm::dot(a, b);
}

float PointSegmentDistance2(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float len2 = Dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 d = a + ab * t - p;
    return Dot(d, d);
}

// Closest points of two segments (the classic clamped solution of the 2x2 system).
float SegmentSegmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    constexpr float kEps = 1e-12f;
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEps && e <= kEps) return Dot(r, r);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > kEps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return Dot(d, d);
}

glm::vec3 ToBoxSpace(const WorldShape& box, glm::vec3 p) {
    const glm::vec3 d = p - box.center;
    return {Dot(d, box.axes[0]), Dot(d, box.axes[1]), Dot(d, box.axes[2])};
}

float PointBoxDistance2(glm::vec3 local, glm::vec3 half) {
    const glm::vec3 outside = glm::max(glm::abs(local) - half, glm::vec3(0.0f));
    return Dot(outside, outside);
}

// Squared distance from the segment a + t (b - a), t in [0, 1], to a box centred at the origin, in
// the box's space. Along the segment it is a convex piecewise quadratic whose pieces change where
// the segment crosses a face plane; the minimum of each piece is found in closed form.
float SegmentBoxDistance2(glm::vec3 a, glm::vec3 b, glm::vec3 half) {
    const glm::vec3 d = b - a;
    std::array<float, 8> cuts{};
    int n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) continue;
        for (const float plane : {-half[i], half[i]}) {
            const float t = (plane - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i) // at most eight: insertion sort
        for (int k = i; k > 0 && cuts[k - 1] > cuts[k]; --k)
            std::swap(cuts[k - 1], cuts[k]);
    auto at = [&](float t) { return PointBoxDistance2(a + d * t, half); };
    float best = std::min(at(0.0f), at(1.0f));
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        // On this piece each axis is either inside its slab or beyond one face for all t.
        const glm::vec3 mid = a + d * (0.5f * (t0 + t1));
        float qa = 0.0f, qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float offset = 0.0f;
            if (mid[i] > half[i])
                offset = a[i] - half[i];
            else if (mid[i] < -half[i])
                offset = a[i] + half[i];
            else
                continue;
            qa += d[i] * d[i];
            qb += 2.0f * d[i] * offset;
        }
        if (qa <= 0.0f) continue; // constant on the piece: its ends were or will be measured
        best = std::min(best, at(std::clamp(-qb / (2.0f * qa), t0, t1)));
    }
    return best;
}

// Separating axis test: three face normals of each box and their nine edge cross products.
bool BoxesOverlap(const WorldShape& x, const WorldShape& y) {
    constexpr float kEps = 1e-6f; // keeps near-parallel edge pairs from inventing a separating axis
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Dot(x.axes[i], y.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEps;
        }
    const glm::vec3 tw = y.center - x.center;
    const float t[3] = {Dot(tw, x.axes[0]), Dot(tw, x.axes[1]), Dot(tw, x.axes[2])};
    const glm::vec3& a = x.half;
    const glm::vec3& b = y.half;
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (std::abs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool ShapesOverlap(const WorldShape& p, const WorldShape& q) {
    // Order the pair by kind (Box < Sphere < Capsule) so each combination has one case.
    const bool swap = static_cast<int>(p.kind) > static_cast<int>(q.kind);
    const WorldShape& x = swap ? q : p;
    const WorldShape& y = swap ? p : q;
    switch (x.kind) {
    case ShapeKind::Box:
        switch (y.kind) {
        case ShapeKind::Box:
            return BoxesOverlap(x, y);
        case ShapeKind::Sphere:
            return PointBoxDistance2(ToBoxSpace(x, y.center), x.half) <= y.radius * y.radius;
        case ShapeKind::Capsule:
            return SegmentBoxDistance2(ToBoxSpace(x, y.SegmentA()), ToBoxSpace(x, y.SegmentB()), x.half) <=
                   y.radius * y.radius;
        }
        break;
    case ShapeKind::Sphere: {
        const float reach = x.radius + y.radius;
        if (y.kind == ShapeKind::Sphere) {
            const glm::vec3 d = x.center - y.center;
            return Dot(d, d) <= reach * reach;
        }
        return PointSegmentDistance2(x.center, y.SegmentA(), y.SegmentB()) <= reach * reach;
    }
    case ShapeKind::Capsule: {
        const float reach = x.radius + y.radius;
        return SegmentSegmentDistance2(x.SegmentA(), x.SegmentB(), y.SegmentA(), y.SegmentB()) <=
               reach * reach;
    }
    }
    return false;
}

// Whether the segment from `from` by `delta` (fractions 0..maxFraction) meets the box.
bool SegmentHitsBounds(glm::vec3 from, glm::vec3 delta, float maxFraction, const Aabb& box) {
    float t0 = 0.0f, t1 = maxFraction;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(delta[i]) < 1e-12f) {
            if (from[i] < box.lo[i] || from[i] > box.hi[i]) return false;
            continue;
        }
        float a = (box.lo[i] - from[i]) / delta[i], b = (box.hi[i] - from[i]) / delta[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bodies.

struct CellRange {
    glm::ivec3 lo{0}, hi{-1};
    bool Empty() const { return hi.x < lo.x || hi.y < lo.y || hi.z < lo.z; }
    std::int64_t Count() const {
        return Empty() ? 0 : std::int64_t(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
    }
    CellRange Clipped(const CellRange& o) const { return {glm::max(lo, o.lo), glm::min(hi, o.hi)}; }
    void Grow(const CellRange& o) {
        if (Empty()) {
            *this = o;
        } else {
            lo = glm::min(lo, o.lo);
            hi = glm::max(hi, o.hi);
        }
    }
    bool Contains(glm::ivec3 c) const {
        return c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y && c.z >= lo.z && c.z <= hi.z;
    }
    bool operator==(const CellRange&) const = default;
};

int CellOf(float v) {
    const float c = v * (1.0f / kCellSize);
    if (!(c > -kCellLimit)) return -kCellLimit; // also NaN
    if (c >= kCellLimit) return kCellLimit;
    const int truncated = static_cast<int>(c); // a floor without a library call
    return truncated - (c < static_cast<float>(truncated) ? 1 : 0);
}

CellRange CellsOf(const Aabb& box) {
    return {{CellOf(box.lo.x), CellOf(box.lo.y), CellOf(box.lo.z)},
            {CellOf(box.hi.x), CellOf(box.hi.y), CellOf(box.hi.z)}};
}

enum VolumeFlag : std::uint8_t {
    kTrigger = 1,
    kRigid = 2,   // kinematic or dynamic
    kDynamic = 4, // dynamic
    kEnabled = 8,
    kInGrid = 16, // enabled and listed in its grid
    kBig = 32,    // in its grid's list of big volumes instead of in cells
};

// What a grid query reads of every candidate before the shapes: one cache line, kept apart from
// the rest of the body so that a scan of a big crowd stays in cache.
struct alignas(64) Volume {
    Aabb bounds;
    glm::ivec3 firstCell{0}; // the lowest corner of the cells it covers
    BodyId id = 0;           // 0: a free slot
    std::uint32_t movedStamp = 0;
    std::uint8_t flags = 0;
    std::uint8_t layer = 0;
    std::uint64_t group = 0; // BodyDesc::group

    bool Is(std::uint8_t flag) const { return (flags & flag) != 0; }
    int Grid() const { return layer * 2 + (Is(kTrigger) ? 1 : 0); }
};
static_assert(sizeof(Volume) == 64);

struct Body {
    BodyDesc desc; // desc.body is the current kind; SetKinematic switches it
    glm::vec3 scale{1.0f};
    glm::vec3 position{0.0f}; // the origin; the shape sits at desc.shape.center from there
    glm::quat rotation{1, 0, 0, 0};
    std::unique_ptr<btCollisionShape> btShape; // also for triggers: ray and sphere casts use it
    std::unique_ptr<btRigidBody> rigid;        // solids, and triggers once they have been dynamic
    CellRange cells;                           // the cells its bounds cover
    std::uint32_t member = 0;                  // index in its grid's member list
    std::uint32_t bigIndex = 0;                // index in its grid's big list
    std::uint32_t dynamicIndex = 0;            // index in the list of dynamic bodies
    std::uint32_t processedStamp = 0;
    std::uint32_t contacts = 0; // solid contacts after the last step
    bool awaitingAabb = false;  // Bullet's bounds lag behind a SetPose

    bool IsDynamic() const { return desc.body == BodyKind::Dynamic; }
    bool HasRigidBody() const { return desc.body == BodyKind::Kinematic || desc.body == BodyKind::Dynamic; }
};

// Whether two bodies can ever produce events, judged by kind alone.
bool KindsInteract(const Volume& x, const Volume& y) {
    if (x.Is(kTrigger) || y.Is(kTrigger)) return x.Is(kRigid) || y.Is(kRigid);
    return x.Is(kDynamic) || y.Is(kDynamic);
}

class LayerMatrix {
public:
    LayerMatrix() { m_rows.fill(~0u); }
    void Set(int a, int b, bool collide) {
        if (!Valid(a) || !Valid(b)) return;
        SetBit(a, b, collide);
        SetBit(b, a, collide);
    }
    bool Collide(int a, int b) const { return Valid(a) && Valid(b) && (m_rows[a] & (1u << b)) != 0; }
    std::uint32_t Row(int a) const { return m_rows[a]; }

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

// What Bullet's callbacks need to judge a pair: the bodies by slot and the rules.
struct Registry {
    std::vector<Volume> volumes;
    std::vector<WorldShape> shapes; // where each body's shape is now, read by the overlap tests
    std::vector<Body> bodies;
    LayerMatrix layers;
    std::uint32_t step = 0; // the step running, or the last one between steps

    static int SlotOf(const btCollisionObject* object) { return object ? object->getUserIndex() : -1; }

    // For solids in Bullet: the broadphase filter, also checked again before each narrowphase.
    bool SolidsPair(int x, int y) const {
        if (x < 0 || y < 0) return false;
        const Volume& vx = volumes[x];
        const Volume& vy = volumes[y];
        if (!vx.Is(kEnabled) || !vy.Is(kEnabled) || vx.Is(kTrigger) || vy.Is(kTrigger)) return false;
        if (!KindsInteract(vx, vy) || !layers.Collide(vx.layer, vy.layer)) return false;
        return vx.group == 0 || vx.group != vy.group;
    }
    bool Moved(int slot) const { return volumes[slot].movedStamp == step; }
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const Registry& registry) : m_registry(registry) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return m_registry.SolidsPair(
            Registry::SlotOf(static_cast<const btCollisionObject*>(p0->m_clientObject)),
            Registry::SlotOf(static_cast<const btCollisionObject*>(p1->m_clientObject)));
    }

private:
    const Registry& m_registry;
};

// Decides every step which cached pairs get a narrowphase. Bullet's own rule skips kinematic against
// static; ours runs any pair that can produce events, unless both sides are asleep and unmoved.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const Registry& registry)
        : btCollisionDispatcher(config), m_registry(registry) {}

    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
        const int x = Registry::SlotOf(o0), y = Registry::SlotOf(o1);
        if (!m_registry.SolidsPair(x, y)) return false;
        return o0->isActive() || o1->isActive() || m_registry.Moved(x) || m_registry.Moved(y);
    }
    // A pair cached before one side was disabled keeps its manifold: it must push nothing.
    bool needsResponse(const btCollisionObject* o0, const btCollisionObject* o1) override {
        return btCollisionDispatcher::needsResponse(o0, o1) &&
               m_registry.SolidsPair(Registry::SlotOf(o0), Registry::SlotOf(o1));
    }

private:
    const Registry& m_registry;
};

// Solid queries through Bullet: triggers are never in its world, disabled bodies are masked.
bool QueryAccepts(const Registry& registry, const btBroadphaseProxy* proxy, std::uint32_t layerMask) {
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

// One overlap: a < b by id; the slots are checked against the ids before use, since a removed
// body's slot may already hold another body.
struct Pair {
    std::uint64_t key = 0; // a << 32 | b
    std::uint32_t slotA = 0;
    std::uint32_t slotB = 0;

    BodyId a() const { return static_cast<BodyId>(key >> 32); }
    BodyId b() const { return static_cast<BodyId>(key & 0xffffffffu); }
    bool operator<(const Pair& o) const { return key < o.key; }
};

struct Contact : Pair {
    glm::vec3 normal{0.0f}; // from b toward a
};

Pair MakePair(BodyId x, std::uint32_t slotX, BodyId y, std::uint32_t slotY) {
    if (x > y) {
        std::swap(x, y);
        std::swap(slotX, slotY);
    }
    return {(std::uint64_t(x) << 32) | y, slotX, slotY};
}

// Sorts pairs by key: a radix sort over the bits the ids use (11 at a time), as a step finds tens
// of thousands of pairs in a big battle.
class PairSorter {
public:
    void Sort(std::vector<Pair>& pairs, BodyId largestId) {
        if (pairs.size() < 256) {
            std::sort(pairs.begin(), pairs.end());
            return;
        }
        const int idBits = std::max(1, static_cast<int>(std::bit_width(largestId)));
        const int passes = (2 * idBits + kDigitBits - 1) / kDigitBits;
        auto packed = [idBits](const Pair& p) { return (std::uint64_t(p.a()) << idBits) | p.b(); };
        m_buffer.resize(pairs.size());
        std::vector<Pair>* from = &pairs;
        std::vector<Pair>* to = &m_buffer;
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = pass * kDigitBits;
            m_count.fill(0);
            for (const Pair& p : *from)
                ++m_count[(packed(p) >> shift) & kDigitMask];
            std::uint32_t sum = 0;
            for (std::uint32_t& c : m_count)
                sum += std::exchange(c, sum);
            for (const Pair& p : *from)
                (*to)[m_count[(packed(p) >> shift) & kDigitMask]++] = p;
            std::swap(from, to);
        }
        if (from != &pairs) pairs.swap(m_buffer);
    }

private:
    static constexpr int kDigitBits = 11;
    static constexpr std::uint64_t kDigitMask = (1u << kDigitBits) - 1;
    std::array<std::uint32_t, 1u << kDigitBits> m_count{};
    std::vector<Pair> m_buffer;
};

std::uint64_t CellKey(int grid, glm::ivec3 c) {
    auto field = [](int v) { return std::uint64_t(v + kCellLimit + 1) & 0x7ffffu; };
    return (std::uint64_t(grid) << 57) | (field(c.x) << 38) | (field(c.y) << 19) | field(c.z);
}

// The cells of every grid, found by key. A cell that empties goes back to a free list, so the
// table holds only cells that hold something.
class CellTable {
public:
    const std::vector<std::uint32_t>* Find(int grid, glm::ivec3 c) const {
        const std::uint32_t* index = m_map.Find(CellKey(grid, c));
        return index ? &m_cells[*index] : nullptr;
    }
    void Add(int grid, glm::ivec3 c, std::uint32_t slot) {
        const std::uint64_t key = CellKey(grid, c);
        if (const std::uint32_t* index = m_map.Find(key)) {
            m_cells[*index].push_back(slot);
            return;
        }
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_cells.size());
            m_cells.emplace_back();
        }
        m_cells[index].push_back(slot);
        m_map.Insert(key, index);
    }
    void Remove(int grid, glm::ivec3 c, std::uint32_t slot) {
        const std::uint64_t key = CellKey(grid, c);
        const std::uint32_t* index = m_map.Find(key);
        if (!index) return;
        std::vector<std::uint32_t>& cell = m_cells[*index];
        auto it = std::find(cell.begin(), cell.end(), slot);
        if (it == cell.end()) return;
        *it = cell.back();
        cell.pop_back();
        if (cell.empty()) {
            m_free.push_back(*index);
            m_map.Erase(key);
        }
    }

private:
    FlatMap m_map;
    std::vector<std::vector<std::uint32_t>> m_cells;
    std::vector<std::uint32_t> m_free;
};

struct Grid {
    std::vector<std::uint32_t> members; // every volume of the grid
    std::vector<std::uint32_t> big;     // those kept out of the cells
    // Covers the cells of every member in cells (it only grows until the grid empties): lookups
    // outside it would find nothing. A flat army fills one layer of cells, not the sphere's height.
    CellRange occupied;
    std::uint32_t moved = 0;   // members that moved in the step running
    std::uint32_t version = 0; // changes whenever a member comes, goes or changes its bounds

    // The members kept in cells, by the low x of their bounds: a wide looker takes those in its
    // x span instead of every member or every cell. Rebuilt when first asked after a change.
    struct Edge {
        float lo;
        std::uint32_t slot;
    };
    mutable std::vector<Edge> byX;
    mutable float widestX = 0.0f;
    mutable std::uint32_t byXVersion = ~0u;
};

template <class F> void ForEachCell(const CellRange& r, F&& f) {
    for (int z = r.lo.z; z <= r.hi.z; ++z)
        for (int y = r.lo.y; y <= r.hi.y; ++y)
            for (int x = r.lo.x; x <= r.hi.x; ++x)
                f(glm::ivec3(x, y, z));
}

} // namespace

struct PhysicsWorld::Impl {
    // Declaration order is destruction order in reverse: the world goes before what it points to,
    // and the bodies (in the registry) outlive the world that holds their rigid bodies.
    Registry reg;
    PairFilter pairFilter{reg};
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, reg};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    FlatMap slotOfId;
    std::vector<std::uint32_t> freeSlots;
    BodyId nextId = 1;
    std::array<Grid, kGridCount> grids;
    std::array<std::uint32_t, 2> layersWithMembers{}; // per trigger flag: bit per layer with a member
    CellTable cells;
    std::vector<std::uint32_t> dynamics;  // slots of dynamic bodies in Bullet
    std::vector<std::uint32_t> moved;     // slots moved since the last step (may repeat)
    std::vector<std::uint32_t> aabbStale; // slots whose Bullet bounds lag (may repeat)
    bool layersChanged = false;

    std::vector<Pair> overlaps;    // trigger overlaps after the last step, sorted
    std::vector<Contact> contacts; // solid contacts after the last step, sorted
    std::vector<ContactEvent> events;
    // Scratch of each step, kept for its capacity.
    std::vector<std::uint32_t> movers;
    std::vector<Pair> carried, found, current;
    std::vector<Contact> currentContacts;
    std::vector<ContactEvent> triggerEvents, contactEvents;
    PairSorter sorter;

    Impl() {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
        // A moving body's broadphase bounds reach a little ahead of it (a quarter of its size), so a
        // marching soldier refiles its capsule in Bullet's tree every few steps, not every step.
        broadphase.setVelocityPrediction(0.25f);
        // Static colliders only move through SetPose, which refreshes their bounds itself.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (Body& body : reg.bodies)
            if (body.rigid) world.removeRigidBody(body.rigid.get());
    }

    int Find(BodyId id) const {
        const std::uint32_t* slot = slotOfId.Find(id);
        return slot ? static_cast<int>(*slot) : -1;
    }
    // The Bullet body of a live dynamic body: the only kind that velocities and impulses move.
    btRigidBody* DynamicRigid(BodyId id) {
        const int slot = Find(id);
        if (slot < 0) return nullptr;
        Body& body = reg.bodies[slot];
        return body.rigid && body.IsDynamic() ? body.rigid.get() : nullptr;
    }
    bool Alive(std::uint32_t slot, BodyId id) const { return reg.volumes[slot].id == id; }
    bool Alive(const Pair& p) const { return Alive(p.slotA, p.a()) && Alive(p.slotB, p.b()); }
    std::uint32_t PendingStamp() const { return reg.step + 1; }
    // Bullet's pose of a body: the center offset is folded in, there is no compound shape.
    btTransform BulletPose(std::uint32_t slot) const {
        return btTransform(ToBt(reg.bodies[slot].rotation), ToBt(reg.shapes[slot].center));
    }

    // ---- shapes

    void BuildShape(std::uint32_t slot) {
        Body& body = reg.bodies[slot];
        const ShapeDesc& d = body.desc.shape;
        const glm::vec3 s = glm::abs(body.scale);
        WorldShape& w = reg.shapes[slot];
        w.kind = d.kind;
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
    void UpdatePlacement(std::uint32_t slot) {
        Body& body = reg.bodies[slot];
        Volume& v = reg.volumes[slot];
        WorldShape& shape = reg.shapes[slot];
        const glm::vec3 offset = body.desc.shape.center * body.scale;
        // A sphere on its origin turns without moving: it needs no axes.
        if (shape.kind != ShapeKind::Sphere || offset != glm::vec3(0.0f))
            shape.axes = glm::mat3_cast(body.rotation);
        shape.center = offset == glm::vec3(0.0f) ? body.position : body.position + shape.axes * offset;
        v.bounds = BoundsOf(shape);
        if (v.Is(kInGrid)) ++grids[v.Grid()].version;
        const CellRange range = CellsOf(v.bounds);
        if (range == body.cells) return;
        v.firstCell = range.lo;
        if (!v.Is(kInGrid)) {
            body.cells = range;
            return;
        }
        const bool wasBig = v.Is(kBig);
        const bool big = range.Count() > kMaxCellsPerVolume;
        if (wasBig && big) {
            body.cells = range;
            return;
        }
        const int grid = v.Grid();
        if (!wasBig && !big) {
            // Only the cells entered and left change.
            const CellRange old = body.cells;
            ForEachCell(old, [&](glm::ivec3 c) {
                if (!range.Contains(c)) cells.Remove(grid, c, slot);
            });
            ForEachCell(range, [&](glm::ivec3 c) {
                if (!old.Contains(c)) cells.Add(grid, c, slot);
            });
            grids[grid].occupied.Grow(range);
            body.cells = range;
            return;
        }
        RemoveFromCells(slot);
        body.cells = range;
        AddToCells(slot);
    }

    // ---- grids

    void AddToCells(std::uint32_t slot) {
        Volume& v = reg.volumes[slot];
        Grid& grid = grids[v.Grid()];
        const CellRange& range = reg.bodies[slot].cells;
        if (range.Count() > kMaxCellsPerVolume) {
            v.flags |= kBig;
            reg.bodies[slot].bigIndex = static_cast<std::uint32_t>(grid.big.size());
            grid.big.push_back(slot);
            return;
        }
        v.flags &= ~kBig;
        const int g = v.Grid();
        ForEachCell(range, [&](glm::ivec3 c) { cells.Add(g, c, slot); });
        grid.occupied.Grow(range);
    }

    void RemoveFromCells(std::uint32_t slot) {
        Volume& v = reg.volumes[slot];
        Grid& grid = grids[v.Grid()];
        if (v.Is(kBig)) {
            const std::uint32_t at = reg.bodies[slot].bigIndex;
            grid.big[at] = grid.big.back();
            reg.bodies[grid.big[at]].bigIndex = at;
            grid.big.pop_back();
            v.flags &= ~kBig;
            return;
        }
        const int g = v.Grid();
        ForEachCell(reg.bodies[slot].cells, [&](glm::ivec3 c) { cells.Remove(g, c, slot); });
    }

    void EnterGrid(std::uint32_t slot) {
        Volume& v = reg.volumes[slot];
        if (v.Is(kInGrid)) return;
        Grid& grid = grids[v.Grid()];
        ++grid.version;
        reg.bodies[slot].member = static_cast<std::uint32_t>(grid.members.size());
        grid.members.push_back(slot);
        layersWithMembers[v.Is(kTrigger)] |= 1u << v.layer;
        v.flags |= kInGrid;
        AddToCells(slot);
    }

    void LeaveGrid(std::uint32_t slot) {
        Volume& v = reg.volumes[slot];
        if (!v.Is(kInGrid)) return;
        RemoveFromCells(slot);
        Grid& grid = grids[v.Grid()];
        ++grid.version;
        const std::uint32_t at = reg.bodies[slot].member;
        grid.members[at] = grid.members.back();
        reg.bodies[grid.members[at]].member = at;
        grid.members.pop_back();
        if (grid.members.empty()) {
            layersWithMembers[v.Is(kTrigger)] &= ~(1u << v.layer);
            grid.occupied = CellRange{};
        }
        v.flags &= ~kInGrid;
    }

    const std::vector<Grid::Edge>& MembersByX(const Grid& grid) const {
        if (grid.byXVersion == grid.version) return grid.byX;
        grid.byX.clear();
        grid.widestX = 0.0f;
        for (std::uint32_t slot : grid.members) {
            const Volume& v = reg.volumes[slot];
            // Bounds that are not a number meet nothing, and would break the order.
            if (v.Is(kBig) || std::isnan(v.bounds.lo.x)) continue;
            grid.byX.push_back({v.bounds.lo.x, slot});
            grid.widestX = std::max(grid.widestX, v.bounds.hi.x - v.bounds.lo.x);
        }
        std::sort(grid.byX.begin(), grid.byX.end(),
                  [](const Grid::Edge& a, const Grid::Edge& b) { return a.lo < b.lo; });
        grid.byXVersion = grid.version;
        return grid.byX;
    }

    // Calls visit(slot) once for every member of the grid that may meet `bounds`, whose cells are
    // `range`: the members in its cells, or those in its x span when fewer, in no fixed order.
    template <class F>
    void ForEachCandidate(int g, const CellRange& range, const Aabb& bounds, F&& visit) const {
        const Grid& grid = grids[g];
        if (grid.members.empty()) return;
        const CellRange clipped = range.Clipped(grid.occupied);
        if (clipped.Count() > 1) {
            // A cell costs a hash lookup; an edge in the span one bounds test.
            const std::vector<Grid::Edge>& edges = MembersByX(grid);
            const float from = bounds.lo.x - grid.widestX;
            auto first = std::lower_bound(edges.begin(), edges.end(), from,
                                          [](const Grid::Edge& e, float x) { return e.lo < x; });
            auto last = std::upper_bound(first, edges.end(), bounds.hi.x,
                                         [](float x, const Grid::Edge& e) { return x < e.lo; });
            if (last - first <= clipped.Count() * kEdgesPerCell) {
                for (auto e = first; e != last; ++e)
                    visit(e->slot);
                for (std::uint32_t slot : grid.big)
                    visit(slot);
                return;
            }
        }
        ForEachCell(clipped, [&](glm::ivec3 c) {
            const std::vector<std::uint32_t>* cell = cells.Find(g, c);
            if (!cell) return;
            for (std::uint32_t slot : *cell) {
                // A pair of volumes shares several cells; only the first shared one reports it.
                const glm::ivec3 first = glm::max(clipped.lo, reg.volumes[slot].firstCell);
                if (first == c) visit(slot);
            }
        });
        for (std::uint32_t slot : grid.big)
            visit(slot);
    }

    // Calls hit(slot) for every body on the layers of `layerMask` (triggers too when asked) that
    // the sphere meets, until hit returns true; true when it did.
    template <class F>
    bool ForEachSphereOverlap(glm::vec3 center, float radius, std::uint32_t layerMask, bool hitTriggers,
                              F&& hit) const {
        if (!(radius > 0.0f)) return false;
        WorldShape probe;
        probe.kind = ShapeKind::Sphere;
        probe.center = center;
        probe.radius = radius;
        const Aabb bounds = BoundsOf(probe);
        const CellRange range = CellsOf(bounds);
        bool stopped = false;
        auto visit = [&](std::uint32_t slot) {
            if (!stopped && BoundsOverlap(bounds, reg.volumes[slot].bounds) &&
                ShapesOverlap(probe, reg.shapes[slot]))
                stopped = hit(slot);
        };
        for (int trigger = 0; trigger <= (hitTriggers ? 1 : 0) && !stopped; ++trigger) {
            std::uint32_t layers = layerMask & layersWithMembers[trigger];
            while (layers && !stopped) {
                const int layer = std::countr_zero(layers);
                layers &= layers - 1;
                ForEachCandidate(layer * 2 + trigger, range, bounds, visit);
            }
        }
        return stopped;
    }

    // ---- Bullet side

    void MarkMoved(std::uint32_t slot, std::uint32_t stamp) {
        Volume& v = reg.volumes[slot];
        if (v.movedStamp == stamp) return;
        v.movedStamp = stamp;
        moved.push_back(slot);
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

    void ApplyActivation(std::uint32_t slot) {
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
        if (body.IsDynamic()) rigid.setDeactivationTime(0);
    }

    // Mass, flags, rotation lock and activation for the body's current kind.
    void ApplyKind(std::uint32_t slot) {
        Body& body = reg.bodies[slot];
        btRigidBody& rigid = *body.rigid;
        if (body.IsDynamic()) {
            const float mass = std::max(body.desc.mass, kMinExtent);
            btVector3 inertia(0, 0, 0);
            body.btShape->calculateLocalInertia(mass, inertia);
            rigid.setMassProps(mass, inertia);
        } else {
            rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        }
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
        if (!body.IsDynamic() || body.desc.freezeRotation) rigid.setAngularVelocity(btVector3(0, 0, 0));
        if (!body.IsDynamic()) rigid.setLinearVelocity(btVector3(0, 0, 0));
        ApplyGravity(body);
        ApplyActivation(slot);
    }

    void CreateRigid(std::uint32_t slot) {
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

    void TrackDynamic(std::uint32_t slot) {
        Body& body = reg.bodies[slot];
        const bool listed = body.dynamicIndex < dynamics.size() && dynamics[body.dynamicIndex] == slot;
        const bool wanted = body.rigid && body.IsDynamic();
        if (wanted == listed) return;
        if (wanted) {
            body.dynamicIndex = static_cast<std::uint32_t>(dynamics.size());
            dynamics.push_back(slot);
        } else {
            const std::uint32_t at = body.dynamicIndex;
            dynamics[at] = dynamics.back();
            reg.bodies[dynamics[at]].dynamicIndex = at;
            dynamics.pop_back();
        }
    }

    void SetVolumeKind(std::uint32_t slot) {
        const Body& body = reg.bodies[slot];
        Volume& v = reg.volumes[slot];
        v.flags &= ~(kRigid | kDynamic);
        if (body.HasRigidBody()) v.flags |= kRigid;
        if (body.IsDynamic()) v.flags |= kDynamic;
    }

    void RefreshPairs(std::uint32_t slot) {
        btRigidBody* rigid = reg.bodies[slot].rigid.get();
        if (!rigid || !reg.volumes[slot].Is(kEnabled)) return;
        world.updateSingleAabb(rigid);
        auto* proxy = static_cast<btDbvtProxy*>(rigid->getBroadphaseHandle());
        if (!proxy || !proxy->leaf) return;
        PairAdder adder(proxy, *broadphase.getOverlappingPairCache());
        for (btDbvt& tree : broadphase.m_sets)
            if (tree.m_root) tree.collideTV(tree.m_root, proxy->leaf->volume, adder);
    }

    // A sleeping body would keep resting on a collider that moved away or vanished.
    void WakeTouching(std::uint32_t slot) {
        if (reg.bodies[slot].contacts == 0) return;
        const BodyId id = reg.volumes[slot].id;
        for (const Pair& p : contacts) {
            if (p.a() != id && p.b() != id) continue;
            const std::uint32_t other = p.a() == id ? p.slotB : p.slotA;
            if (!Alive(other, p.a() == id ? p.b() : p.a())) continue;
            Body& body = reg.bodies[other];
            if (body.rigid && body.IsDynamic() && reg.volumes[other].Is(kEnabled)) body.rigid->activate(true);
        }
    }

    void MarkAabbStale(std::uint32_t slot) {
        Body& body = reg.bodies[slot];
        if (!body.rigid || body.awaitingAabb) return;
        body.awaitingAabb = true;
        aabbStale.push_back(slot);
    }

    // Bullet's bounds of bodies moved since; Bullet itself refreshes those it simulates when
    // stepping (`stepping`), so those are skipped then.
    void FlushAabbs(bool stepping) {
        for (std::uint32_t slot : aabbStale) {
            Body& body = reg.bodies[slot];
            if (!body.awaitingAabb || !body.rigid) continue;
            body.awaitingAabb = false;
            if (!reg.volumes[slot].Is(kEnabled)) continue;
            if (stepping && body.rigid->isActive()) continue;
            world.updateSingleAabb(body.rigid.get());
        }
        aabbStale.clear();
    }

    // ---- the step

    // Dynamic bodies moved by the simulation: their poses, shapes and cells follow.
    void ReadBackDynamics() {
        for (std::uint32_t slot : dynamics) {
            Body& body = reg.bodies[slot];
            if (!reg.volumes[slot].Is(kEnabled) || !body.rigid->isActive()) continue;
            const btTransform& t = body.rigid->getWorldTransform();
            const glm::quat rotation = ToGlm(t.getRotation());
            const glm::vec3 center = ToGlm(t.getOrigin());
            const glm::vec3 position =
                center - glm::mat3_cast(rotation) * (body.desc.shape.center * body.scale);
            if (position == body.position && rotation == body.rotation) continue;
            body.position = position;
            body.rotation = rotation;
            UpdatePlacement(slot);
            MarkMoved(slot, reg.step);
        }
    }

    // The grids whose members can pair with members of grid g: trigger grids of the layers it
    // collides with, and for a trigger grid also their solid grids.
    std::uint32_t PartnerLayers(int g, int trigger) const {
        if (trigger == 0 && (g & 1) == 0) return 0;
        return reg.layers.Row(g / 2) & layersWithMembers[trigger];
    }

    // Between two different grids only one side looks for the pairs they share: the one with
    // fewer lookers. Its movers look, and when the other grid has movers too, so do its members
    // that stood still (a moving partner may have come to them).
    std::size_t LookCost(int g, int other) const {
        return grids[other].moved > 0 ? grids[g].members.size() : grids[g].moved;
    }
    bool LooksAt(int g, int other) const {
        const std::size_t mine = LookCost(g, other), theirs = LookCost(other, g);
        if (mine != theirs) return mine < theirs;
        if ((g & 1) != (other & 1)) return (g & 1) != 0; // a trigger grid before a solid one
        return g < other;
    }

    enum class Look {
        Any,       // a mover looking at another grid
        OwnGrid,   // a mover looking at its own grid: between two movers the smaller id looks
        MovedOnly, // a volume that stood still, looking for movers
    };

    void LookFor(std::uint32_t slot, int g, Look look) {
        const Volume& self = reg.volumes[slot];
        const Body& body = reg.bodies[slot];
        ForEachCandidate(g, body.cells, self.bounds, [&](std::uint32_t other) {
            if (other == slot) return;
            const Volume& v = reg.volumes[other];
            const bool moved = v.movedStamp == reg.step;
            if (look == Look::OwnGrid ? moved && v.id < self.id : look == Look::MovedOnly && !moved) return;
            if (!BoundsOverlap(self.bounds, v.bounds) || !KindsInteract(self, v)) return;
            if (self.group != 0 && self.group == v.group) return;
            if (!ShapesOverlap(reg.shapes[slot], reg.shapes[other])) return;
            found.push_back(MakePair(self.id, slot, v.id, other));
        });
    }

    template <class F> void ForEachPartnerGrid(int g, F&& f) const {
        for (int trigger = 1; trigger >= 0; --trigger) {
            std::uint32_t layers = PartnerLayers(g, trigger);
            while (layers) {
                const int layer = std::countr_zero(layers);
                layers &= layers - 1;
                f(layer * 2 + trigger);
            }
        }
    }

    void FindOverlaps() {
        if (layersChanged) {
            // Every pair is judged afresh.
            for (std::uint32_t slot = 0; slot < reg.volumes.size(); ++slot)
                if (reg.volumes[slot].Is(kInGrid)) MarkMoved(slot, reg.step);
        }
        for (Grid& grid : grids)
            grid.moved = 0;
        movers.clear();
        for (std::uint32_t slot : moved) {
            Body& body = reg.bodies[slot];
            const Volume& v = reg.volumes[slot];
            // Skips repeats, and stale entries of slots freed and taken again since.
            if (body.processedStamp == reg.step || !v.Is(kInGrid) || v.movedStamp != reg.step) continue;
            body.processedStamp = reg.step;
            movers.push_back(slot);
            ++grids[v.Grid()].moved;
        }
        found.clear();
        for (std::uint32_t slot : movers) {
            const int g = reg.volumes[slot].Grid();
            ForEachPartnerGrid(g, [&](int other) {
                if (other == g)
                    LookFor(slot, other, Look::OwnGrid);
                else if (LooksAt(g, other))
                    LookFor(slot, other, Look::Any);
            });
        }
        for (int g = 0; g < kGridCount; ++g) {
            const Grid& grid = grids[g];
            if (grid.members.size() == grid.moved) continue; // nobody stood still
            ForEachPartnerGrid(g, [&](int other) {
                if (other == g || grids[other].moved == 0 || !LooksAt(g, other)) return;
                for (std::uint32_t slot : grid.members)
                    if (reg.volumes[slot].movedStamp != reg.step) LookFor(slot, other, Look::MovedOnly);
            });
        }
    }

    void CollectTriggerEvents() {
        FindOverlaps();
        carried.clear();
        for (const Pair& p : overlaps) {
            if (!Alive(p)) continue;
            if (reg.Moved(p.slotA) || reg.Moved(p.slotB)) continue;
            carried.push_back(p);
        }
        sorter.Sort(found, nextId - 1);
        current.resize(carried.size() + found.size());
        std::merge(carried.begin(), carried.end(), found.begin(), found.end(), current.begin());

        triggerEvents.clear();
        Diff(overlaps, current, [this](ContactEvent::Phase phase, const Pair& p) {
            triggerEvents.push_back({phase, p.a(), p.b(), true, glm::vec3(0.0f)});
        });
        overlaps.swap(current);
    }

    // Enter/Stay/Exit from two sorted pair lists; a pair whose body was removed leaves silently.
    template <class P, class F>
    void Diff(const std::vector<P>& before, const std::vector<P>& after, F&& emit) {
        std::size_t i = 0, j = 0;
        while (i < before.size() || j < after.size()) {
            if (j == after.size() || (i < before.size() && before[i].key < after[j].key)) {
                if (Alive(before[i])) emit(ContactEvent::Phase::Exit, before[i]);
                ++i;
            } else if (i == before.size() || after[j].key < before[i].key) {
                emit(ContactEvent::Phase::Enter, after[j++]);
            } else {
                emit(ContactEvent::Phase::Stay, after[j]);
                ++i;
                ++j;
            }
        }
    }

    void CollectContactEvents() {
        std::vector<Contact>& current = currentContacts;
        current.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int x = Registry::SlotOf(m->getBody0()), y = Registry::SlotOf(m->getBody1());
            if (!reg.SolidsPair(x, y)) continue;
            glm::vec3 normal(0.0f);
            bool touching = false;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& point = m->getContactPoint(p);
                if (point.getDistance() > kContactSlop) continue;
                touching = true;
                normal += ToGlm(point.m_normalWorldOnB); // from body1 toward body0
            }
            if (!touching) continue;
            const Volume& vx = reg.volumes[x];
            const Volume& vy = reg.volumes[y];
            Contact contact;
            static_cast<Pair&>(contact) =
                MakePair(vx.id, static_cast<std::uint32_t>(x), vy.id, static_cast<std::uint32_t>(y));
            contact.normal = vx.id > vy.id ? -normal : normal;
            current.push_back(contact);
        }
        std::sort(current.begin(), current.end());
        // A pair may own more than one manifold: merge them.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (kept > 0 && current[kept - 1].key == current[i].key)
                current[kept - 1].normal += current[i].normal;
            else
                current[kept++] = current[i];
        }
        current.resize(kept);
        for (Contact& p : current) {
            const float len = glm::length(p.normal);
            p.normal = len < 1e-6f ? glm::vec3(0.0f) : p.normal / len;
        }

        contactEvents.clear();
        Diff(contacts, current, [this](ContactEvent::Phase phase, const Contact& p) {
            const glm::vec3 normal = phase == ContactEvent::Phase::Exit ? glm::vec3(0.0f) : p.normal;
            contactEvents.push_back({phase, p.a(), p.b(), false, normal});
        });
        for (const Pair& p : contacts) {
            if (Alive(p.slotA, p.a())) reg.bodies[p.slotA].contacts = 0;
            if (Alive(p.slotB, p.b())) reg.bodies[p.slotB].contacts = 0;
        }
        for (const Pair& p : current) {
            ++reg.bodies[p.slotA].contacts;
            ++reg.bodies[p.slotB].contacts;
        }
        contacts.swap(current);
    }

    // Trigger and contact pairs never coincide: one merge puts both in (a, b) order.
    void MergeEvents() {
        events.resize(triggerEvents.size() + contactEvents.size());
        std::merge(triggerEvents.begin(), triggerEvents.end(), contactEvents.begin(), contactEvents.end(),
                   events.begin(), [](const ContactEvent& x, const ContactEvent& y) {
                       return x.a != y.a ? x.a < y.a : x.b < y.b;
                   });
    }

    void Step(float dt) {
        ++reg.step; // bodies marked since the last step now read as moved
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
        CollectTriggerEvents();
        CollectContactEvents();
        MergeEvents();
        moved.clear();
        layersChanged = false;
    }
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (m_impl->reg.layers.Collide(layerA, layerB) == collide) return;
    m_impl->reg.layers.Set(layerA, layerB, collide);
    m_impl->layersChanged = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return m_impl->reg.layers.Collide(layerA, layerB);
}

BodyId PhysicsWorld::Add(const BodyDesc& desc, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    Impl& w = *m_impl;
    std::uint32_t slot;
    if (!w.freeSlots.empty()) {
        slot = w.freeSlots.back();
        w.freeSlots.pop_back();
        w.reg.bodies[slot] = Body{};
        w.reg.volumes[slot] = Volume{};
        w.reg.shapes[slot] = WorldShape{};
    } else {
        slot = static_cast<std::uint32_t>(w.reg.bodies.size());
        w.reg.bodies.emplace_back();
        w.reg.volumes.emplace_back();
        w.reg.shapes.emplace_back();
    }
    const BodyId id = w.nextId++;
    Body& body = w.reg.bodies[slot];
    body.desc = desc;
    body.desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    body.scale = scale;
    body.position = position;
    body.rotation = Normalized(rotation);
    Volume& v = w.reg.volumes[slot];
    v.id = id;
    v.layer = static_cast<std::uint8_t>(body.desc.layer);
    v.flags = kEnabled | (desc.isTrigger ? kTrigger : 0);
    v.group = desc.group;
    w.SetVolumeKind(slot);
    w.BuildShape(slot);
    w.UpdatePlacement(slot);
    w.EnterGrid(slot);
    if (!desc.isTrigger || body.IsDynamic()) w.CreateRigid(slot);
    w.TrackDynamic(slot);
    w.MarkMoved(slot, w.PendingStamp());
    w.slotOfId.Insert(id, slot);
    return id;
}

void PhysicsWorld::Remove(BodyId id) {
    Impl& w = *m_impl;
    const int found = w.Find(id);
    if (found < 0) return;
    const auto slot = static_cast<std::uint32_t>(found);
    Body& body = w.reg.bodies[slot];
    if (body.rigid) {
        if (w.reg.volumes[slot].Is(kEnabled)) w.WakeTouching(slot);
        w.world.removeRigidBody(body.rigid.get());
    }
    w.LeaveGrid(slot);
    w.reg.volumes[slot].flags &= ~kDynamic;
    body.desc.body = BodyKind::None;
    w.TrackDynamic(slot);
    // Its pairs go unreported once its id no longer matches the slot.
    body.rigid.reset();
    body.btShape.reset();
    body.awaitingAabb = false;
    w.reg.volumes[slot].id = 0;
    w.reg.volumes[slot].flags = 0;
    w.slotOfId.Erase(id);
    w.freeSlots.push_back(slot);
}

bool PhysicsWorld::Contains(BodyId id) const {
    return m_impl->Find(id) >= 0;
}

void* PhysicsWorld::UserData(BodyId id) const {
    const int slot = m_impl->Find(id);
    return slot >= 0 ? m_impl->reg.bodies[slot].desc.userData : nullptr;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Impl& w = *m_impl;
    const int found = w.Find(id);
    if (found < 0) return;
    const auto slot = static_cast<std::uint32_t>(found);
    Volume& v = w.reg.volumes[slot];
    if (v.Is(kEnabled) == enabled) return;
    Body& body = w.reg.bodies[slot];
    if (enabled) {
        v.flags |= kEnabled;
        w.EnterGrid(slot);
        if (body.rigid) {
            w.ApplyActivation(slot);
            if (body.IsDynamic()) body.rigid->activate(true);
            w.RefreshPairs(slot);
        }
    } else {
        // Its cached pairs stay; the dispatcher gives them neither a narrowphase nor a response.
        if (body.rigid) w.WakeTouching(slot);
        v.flags &= ~kEnabled;
        w.LeaveGrid(slot);
        if (body.rigid) w.ApplyActivation(slot);
    }
    w.MarkMoved(slot, w.PendingStamp());
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const int slot = m_impl->Find(id);
    return slot >= 0 && m_impl->reg.volumes[slot].Is(kEnabled);
}

void PhysicsWorld::SetPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Impl& w = *m_impl;
    const int found = w.Find(id);
    if (found < 0) return;
    const auto slot = static_cast<std::uint32_t>(found);
    Body& body = w.reg.bodies[slot];
    body.position = position;
    body.rotation = Normalized(rotation);
    w.UpdatePlacement(slot);
    w.MarkMoved(slot, w.PendingStamp());
    if (!body.rigid) return;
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
    Impl& w = *m_impl;
    const int found = w.Find(id);
    if (found < 0) return;
    const auto slot = static_cast<std::uint32_t>(found);
    Body& body = w.reg.bodies[slot];
    if (body.scale == scale) return;
    // Bullet's cached pair algorithms depend on the kind of shape only, which stays the same.
    std::unique_ptr<btCollisionShape> oldShape = std::move(body.btShape);
    body.scale = scale;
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
    const int slot = m_impl->Find(id);
    return slot >= 0 ? m_impl->reg.bodies[slot].position : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::Rotation(BodyId id) const {
    const int slot = m_impl->Find(id);
    return slot >= 0 ? m_impl->reg.bodies[slot].rotation : glm::quat(1, 0, 0, 0);
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl& w = *m_impl;
    const int found = w.Find(id);
    if (found < 0) return;
    const auto slot = static_cast<std::uint32_t>(found);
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
    const int slot = m_impl->Find(id);
    if (slot < 0) return;
    Body& body = m_impl->reg.bodies[slot];
    if (!body.HasRigidBody()) return;
    body.desc.useGravity = useGravity;
    if (!body.rigid) return;
    m_impl->ApplyGravity(body);
    if (body.IsDynamic()) body.rigid->activate(true);
}

glm::vec3 PhysicsWorld::Velocity(BodyId id) const {
    const int slot = m_impl->Find(id);
    if (slot < 0) return glm::vec3(0.0f);
    const Body& body = m_impl->reg.bodies[slot];
    return body.rigid && body.HasRigidBody() ? ToGlm(body.rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetVelocity(BodyId id, glm::vec3 velocity) {
    btRigidBody* rigid = m_impl->DynamicRigid(id);
    if (!rigid) return;
    rigid->setLinearVelocity(ToBt(velocity));
    rigid->activate(true);
}

void PhysicsWorld::AddImpulse(BodyId id, glm::vec3 impulse) {
    btRigidBody* rigid = m_impl->DynamicRigid(id);
    if (!rigid) return;
    rigid->applyCentralImpulse(ToBt(impulse));
    rigid->activate(true);
}

void PhysicsWorld::AddVelocityChange(BodyId id, glm::vec3 deltaVelocity) {
    btRigidBody* rigid = m_impl->DynamicRigid(id);
    if (!rigid) return;
    rigid->setLinearVelocity(rigid->getLinearVelocity() + ToBt(deltaVelocity));
    rigid->activate(true);
}

void PhysicsWorld::SetFriction(BodyId id, float friction) {
    const int slot = m_impl->Find(id);
    if (slot < 0) return;
    Body& body = m_impl->reg.bodies[slot];
    body.desc.friction = friction;
    if (body.rigid) body.rigid->setFriction(friction);
}

void PhysicsWorld::Step(float dt) {
    m_impl->Step(dt);
}

const std::vector<ContactEvent>& PhysicsWorld::Events() const {
    return m_impl->events;
}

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
        std::uint32_t layers = layerMask & w.layersWithMembers[1];
        while (layers) {
            const int layer = std::countr_zero(layers);
            layers &= layers - 1;
            for (std::uint32_t slot : w.grids[layer * 2 + 1].members) {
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
    return m_impl->ForEachSphereOverlap(center, radius, layerMask, hitTriggers,
                                        [](std::uint32_t) { return true; });
}

std::vector<BodyId> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                                bool hitTriggers) const {
    const Impl& w = *m_impl;
    std::vector<BodyId> hits;
    w.ForEachSphereOverlap(center, radius, layerMask, hitTriggers, [&](std::uint32_t slot) {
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
        std::uint32_t layers = layerMask & w.layersWithMembers[1];
        while (layers) {
            const int layer = std::countr_zero(layers);
            layers &= layers - 1;
            for (std::uint32_t slot : w.grids[layer * 2 + 1].members) {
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
