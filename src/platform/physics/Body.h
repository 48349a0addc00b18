#pragma once
// A body as the world keeps it, in three arrays by slot: the cache line a grid query reads
// (Volume), the shape where it is now (WorldShape) and the rest (Body).

#include "platform/physics/CellGrid.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeOverlap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace Platform::PhysicsDetail {

constexpr float kMinExtent = 1e-4f;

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
    std::uint32_t order = 0; // when the body came, counted from 1; 0: a free slot
    std::uint32_t movedStamp = 0;
    std::uint32_t processedStamp = 0; // the step that last took it as a mover
    std::uint8_t flags = 0;
    std::uint8_t layer = 0;
    std::uint16_t generation = 0; // of the slot, a part of the body's id: counts the bodies gone
    std::uint64_t group = 0;      // BodyDesc::group

    [[nodiscard]] bool Is(std::uint8_t flag) const { return (flags & flag) != 0; }
    int Grid() const { return layer * 2 + (Is(kTrigger) ? 1 : 0); }
};
static_assert(sizeof(Volume) == 64);

// Laid out by use: the first cache line holds what a move and the later placement read and
// write, and the cell span the placement checks follows it into the second; the rest is read
// when bodies come and go or change kind.
struct alignas(64) Body {
    std::unique_ptr<btCollisionShape> btShape; // also for triggers: ray and sphere casts use it
    std::unique_ptr<btRigidBody> rigid;        // solids, and triggers once they have been dynamic
    glm::vec3 position{0.0f};                  // the origin; the shape sits at desc.shape.center from there
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 offset{0.0f};    // desc.shape.center at the body's scale, kept by BuildShape
    bool awaitingAabb = false; // Bullet's bounds lag behind a SetPose
    bool unplaced = false;     // its shape, bounds and cells lag behind a SetPose (no Bullet body)

    CellSpan cellSpan;              // the cells below, to tell cheaply that they still hold
    std::uint32_t member = 0;       // index in its grid's member list
    std::uint32_t bigIndex = 0;     // index in its grid's big list
    std::uint32_t dynamicIndex = 0; // index in the list of dynamic bodies
    std::uint32_t contacts = 0;     // solid contacts after the last step

    CellRange cells; // the cells its bounds cover
    BodyDesc desc;   // desc.body is the current kind; SetKinematic switches it
    glm::vec3 scale{1.0f};

    [[nodiscard]] bool IsDynamic() const { return desc.body == BodyKind::Dynamic; }
    [[nodiscard]] bool HasRigidBody() const {
        return desc.body == BodyKind::Kinematic || desc.body == BodyKind::Dynamic;
    }
};

// Whether two bodies can ever produce events, judged by kind alone.
[[nodiscard]] inline bool KindsInteract(const Volume& x, const Volume& y) {
    if (x.Is(kTrigger) || y.Is(kTrigger)) return x.Is(kRigid) || y.Is(kRigid);
    return x.Is(kDynamic) || y.Is(kDynamic);
}

class LayerMatrix {
public:
    LayerMatrix() { rows_.fill(~0u); }
    void Set(int a, int b, bool collide) {
        if (!Valid(a) || !Valid(b)) return;
        SetBit(a, b, collide);
        SetBit(b, a, collide);
    }
    [[nodiscard]] bool Collide(int a, int b) const {
        return Valid(a) && Valid(b) && (rows_[a] & (1u << b)) != 0;
    }
    std::uint32_t Row(int a) const { return rows_[a]; }

private:
    [[nodiscard]] static bool Valid(int layer) { return layer >= 0 && layer < PhysicsWorld::kLayerCount; }
    void SetBit(int row, int column, bool on) {
        if (on)
            rows_[row] |= 1u << column;
        else
            rows_[row] &= ~(1u << column);
    }
    std::array<std::uint32_t, PhysicsWorld::kLayerCount> rows_{};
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
    [[nodiscard]] bool SolidsPair(int x, int y) const {
        if (x < 0 || y < 0) return false;
        const Volume& vx = volumes[x];
        const Volume& vy = volumes[y];
        if (!vx.Is(kEnabled) || !vy.Is(kEnabled) || vx.Is(kTrigger) || vy.Is(kTrigger)) return false;
        if (!KindsInteract(vx, vy) || !layers.Collide(vx.layer, vy.layer)) return false;
        return vx.group == 0 || vx.group != vy.group;
    }
    [[nodiscard]] bool Moved(int slot) const { return volumes[slot].movedStamp == step; }
};

} // namespace Platform::PhysicsDetail
