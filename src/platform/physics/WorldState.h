#pragma once
// The world's state, shared by the files of the physics module. Two halves share the bodies:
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

#include "platform/physics/Body.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/CellGrid.h"
#include "platform/physics/ContactPairs.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeOverlap.h"
#include "platform/physics/TriggerGrid.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace Platform::PhysicsDetail {

// A body's id holds its slot's index plus one in the low bits and the slot's generation above
// them, so an id outlives its body without ever naming the next body in the slot (until the
// generation comes round again, after 4096 bodies in one slot).
constexpr int kSlotBits = 20;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;

struct WorldState {
    // Declaration order is destruction order in reverse: the world goes before what it points to,
    // and the bodies (in the registry) outlive the world that holds their rigid bodies.
    Registry reg;
    PairFilter pairFilter{reg};
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, reg};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::uint32_t> freeSlots;
    std::uint32_t nextOrder = 1;
    TriggerGrid broad{reg};
    std::vector<std::uint32_t> dynamics;  // slots of dynamic bodies in Bullet
    std::vector<std::uint32_t> moved;     // slots moved since the last step (may repeat)
    std::vector<std::uint32_t> aabbStale; // slots whose Bullet bounds lag (may repeat)
    // Per grid, the volumes outside Bullet moved since they were last placed (may repeat, may
    // be stale): a trigger's shape, bounds and cells are only worked out when something is about
    // to read its grid, so hit boxes that no weapon can reach this step cost no placement.
    std::array<std::vector<std::uint32_t>, kGridCount> unplaced;
    std::uint64_t unplacedGrids = 0; // bit per grid whose list above is not empty
    static_assert(kGridCount <= 64);
    bool layersChanged = false;

    std::vector<Pair> overlaps;    // trigger overlaps after the last step, sorted
    std::vector<Contact> contacts; // solid contacts after the last step, sorted
    std::vector<ContactEvent> events;
    // Scratch of each step, kept for its capacity.
    std::vector<std::uint32_t> movers;
    std::vector<Pair> carried, found, current;
    std::vector<Contact> currentContacts;
    std::vector<KeyedEvent> contactEvents;
    std::size_t roomForBodies = 0; // what the lists above have room for, at least
    PairSorter sorter;

    WorldState();
    ~WorldState();

    // The one way from an id to its body's slot: false for an id that names no body (0, an id
    // of a body removed since, or one this world never gave).
    [[nodiscard]] bool Lookup(BodyId id, std::uint32_t& slot) const {
        const std::uint32_t index = (id & kSlotMask) - 1;
        if ((id & kSlotMask) == 0 || index >= reg.volumes.size()) return false;
        const Volume& v = reg.volumes[index];
        if (v.order == 0 || v.generation != id >> kSlotBits) return false;
        slot = index;
        return true;
    }
    // The lookup of every call that must name a live body: an id of a removed body, of another
    // world, or 0, is the caller's fault. Debug builds stop there; release builds ignore the call.
    [[nodiscard]] bool Expect(BodyId id, std::uint32_t& slot) const {
        const bool found = Lookup(id, slot);
        assert(found && "a physics call named a body that is gone or was never this world's");
        return found;
    }
    [[nodiscard]] BodyId IdOf(std::uint32_t slot) const {
        return (BodyId(reg.volumes[slot].generation) << kSlotBits) | (slot + 1);
    }
    // The Bullet body of a live dynamic body: the only kind that velocities and impulses move.
    btRigidBody* DynamicRigid(BodyId id) {
        std::uint32_t slot = 0;
        if (!Expect(id, slot)) return nullptr;
        Body& body = reg.bodies[slot];
        return body.rigid && body.IsDynamic() ? body.rigid.get() : nullptr;
    }
    [[nodiscard]] bool Alive(std::uint32_t slot, std::uint32_t order) const {
        return reg.volumes[slot].order == order;
    }
    [[nodiscard]] bool Alive(const Pair& p) const { return Alive(p.slotA, p.a()) && Alive(p.slotB, p.b()); }
    std::uint32_t PendingStamp() const { return reg.step + 1; }
    // Bullet's pose of a body: the center offset is folded in, there is no compound shape.
    btTransform BulletPose(std::uint32_t slot) const {
        return btTransform(ToBt(reg.bodies[slot].rotation), ToBt(reg.shapes[slot].center));
    }

    // Bodies (PhysicsWorld.cpp)
    void KeepRoomForBodies();
    void CountInGrid(std::uint32_t slot);
    void BuildShape(std::uint32_t slot);
    void UpdatePlacement(std::uint32_t slot);
    void DeferPlacement(std::uint32_t slot) {
        Body& body = reg.bodies[slot];
        if (body.unplaced) return;
        body.unplaced = true;
        const int g = reg.volumes[slot].Grid();
        std::vector<std::uint32_t>& list = unplaced[g];
        // Room for the grid's members at once: a crowd that starts moving asks the heap once.
        if (list.size() == list.capacity())
            list.reserve(std::max(2 * list.capacity(), broad.grids[g].members.capacity()));
        list.push_back(slot);
        unplacedGrids |= std::uint64_t(1) << g;
    }
    void PlaceNow(std::uint32_t slot) {
        if (reg.bodies[slot].unplaced) UpdatePlacement(slot);
    }
    void PlaceGrid(int g);
    // Before a query reads the grids of these layers, solids and (when asked) triggers.
    void PlaceLayers(std::uint32_t layerMask, bool triggers) {
        constexpr std::uint64_t kSolidGrids = 0x5555555555555555ull; // even grids: solids
        std::uint64_t grids = unplacedGrids & (triggers ? ~std::uint64_t(0) : kSolidGrids);
        while (grids) {
            const int g = std::countr_zero(grids);
            grids &= grids - 1;
            if ((layerMask >> (g / 2)) & 1u) PlaceGrid(g);
        }
    }
    void MarkMoved(std::uint32_t slot, std::uint32_t stamp) {
        Volume& v = reg.volumes[slot];
        if (v.movedStamp == stamp) return;
        v.movedStamp = stamp;
        moved.push_back(slot);
    }
    void SetVolumeKind(std::uint32_t slot);
    void Step(float dt);

    // The Bullet side (BulletBridge.cpp)
    void ApplyGravity(Body& body);
    void ApplyActivation(std::uint32_t slot);
    void ApplyKind(std::uint32_t slot);
    void CreateRigid(std::uint32_t slot);
    void TrackDynamic(std::uint32_t slot);
    void RefreshPairs(std::uint32_t slot);
    void WakeTouching(std::uint32_t slot);
    void MarkAabbStale(std::uint32_t slot);
    void FlushAabbs(bool stepping);
    void ReadBackDynamics();

    // Pairs and events (ContactPairs.cpp)
    enum class Look {
        Any,       // a mover looking at another grid
        OwnGrid,   // a mover looking at its own grid: between two movers the smaller id looks
        MovedOnly, // a volume that stood still, looking for movers
    };
    // The grids a mover of one grid looks at this step, in the order ForEachPartnerGrid gives.
    struct MoverLooks {
        struct Entry {
            int grid;
            Look look;
        };
        std::array<Entry, kGridCount> looks;
        int count = 0;
    };
    std::array<MoverLooks, kGridCount> moverLooks;
    std::uint32_t PartnerLayers(int g, int trigger) const;
    std::size_t LookCost(int g, int other) const;
    [[nodiscard]] bool LooksAt(int g, int other) const;
    void LookFor(std::uint32_t slot, int g, Look look);
    void FindOverlaps();
    void CollectTriggerEvents();
    void CollectContactEvents();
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
};

} // namespace Platform::PhysicsDetail

namespace Platform {
// The public world's hidden half is the state above.
struct PhysicsWorld::Impl : PhysicsDetail::WorldState {};
} // namespace Platform
