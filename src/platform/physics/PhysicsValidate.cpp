// The world's self-check: every array, list and grid that says something about a body must say
// the same as the others. Linear in the world and meant for tests and debugging, never for a frame.

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldState.h"

#include <sstream>
#include <string>
#include <vector>

namespace Platform {

using namespace PhysicsDetail;

namespace {

// Collects what disagrees, one line each, and stops listing after a few.
class Problems {
public:
    // Problems past the limit are still counted but not written, so a badly broken world gives a
    // short report with a true total.
    template <class... Parts> void Add(const Parts&... parts) {
        if (++count_ > kShown) return;
        ((text_ << parts), ...);
        text_ << '\n';
    }
    [[nodiscard]] std::string Text() const {
        // Empty when nothing was added, which is how Validate says that all agrees. With 11
        // problems the text has 8 lines and then "... and 3 more".
        if (count_ <= kShown) return text_.str();
        return text_.str() + "... and " + std::to_string(count_ - kShown) + " more\n";
    }

private:
    static constexpr int kShown = 8;
    int count_ = 0;
    std::ostringstream text_;
};

// Needs a `key` in the element, which Pair and Contact both have. Strict order also rules out a
// pair listed twice; empty and one-element lists pass.
template <class P> bool StrictlySorted(const std::vector<P>& pairs) {
    for (std::size_t i = 1; i < pairs.size(); ++i)
        if (!(pairs[i - 1].key < pairs[i].key)) return false;
    return true;
}

} // namespace

// Walks the slots first, checking each body against its own copies of the data and counting what
// the shared lists should hold, then compares those counts with the grids, cells, dynamic list,
// Bullet and contacts. Returns one line per problem, or an empty string. It changes nothing.
std::string PhysicsWorld::Validate() const {
    const WorldState& w = *impl_;
    const Registry& reg = w.reg;
    Problems problems;
    const std::size_t n = reg.volumes.size();
    if (reg.bodies.size() != n || reg.shapes.size() != n)
        problems.Add("arrays: ", n, " volumes, ", reg.bodies.size(), " bodies, ", reg.shapes.size(),
                     " shapes");
    if (n > kSlotMask) problems.Add("more slots than ids can name: ", n);
    // Everything below indexes all three arrays by the same slot, so with unequal sizes it would
    // read past an end.
    if (reg.bodies.size() != n || reg.shapes.size() != n) return problems.Text();

    // Free slots hold nothing and are listed once.
    std::vector<int> listedFree(n, 0);
    for (std::uint32_t slot : w.freeSlots) {
        if (slot >= n) {
            problems.Add("free slot ", slot, " past the arrays");
            continue;
        }
        // Counted and not just marked, so that a slot listed twice is found: it could be handed
        // out to two bodies.
        if (++listedFree[slot] > 1) problems.Add("free slot ", slot, " listed twice");
    }
    std::vector<std::uint32_t> grids(kGridCount, 0);    // per grid: members, by the bodies
    std::vector<std::uint32_t> bodiesOf(kGridCount, 0); // per grid: live bodies, enabled or not
    std::size_t rigids = 0, cellEntries = 0;
    std::vector<std::uint32_t> orders;
    for (std::uint32_t slot = 0; slot < n; ++slot) {
        const Volume& v = reg.volumes[slot];
        const Body& body = reg.bodies[slot];
        // Order 0 marks a free slot; live bodies have orders from 1 up, below `nextOrder`. A free
        // slot has no further data to compare, so the walk moves on.
        if (v.order == 0) {
            if (!listedFree[slot]) problems.Add("slot ", slot, " is empty but not listed free");
            if (v.flags != 0 || body.rigid || body.btShape)
                problems.Add("free slot ", slot, " still holds a body");
            continue;
        }
        if (listedFree[slot]) problems.Add("slot ", slot, " holds a body and is listed free");
        if (v.order >= w.nextOrder) problems.Add("slot ", slot, " came at ", v.order, ", not yet counted");
        if (v.generation > kGenerationMask)
            problems.Add("slot ", slot, " generation ", v.generation, " too big");
        orders.push_back(v.order);
        // The flags, layer, group and shape kind repeat what the desc says, so any change to a
        // desc must be carried over to them too.
        if (v.Is(kTrigger) != body.desc.isTrigger)
            problems.Add("slot ", slot, ": trigger flag and desc differ");
        if (v.Is(kRigid) != body.HasRigidBody() || v.Is(kDynamic) != body.IsDynamic())
            problems.Add("slot ", slot, ": kind flags and desc differ");
        if (v.layer != body.desc.layer || v.group != body.desc.group)
            problems.Add("slot ", slot, ": layer or group differ from the desc");
        if (reg.shapes[slot].kind != body.desc.shape.kind)
            problems.Add("slot ", slot, ": shape kind differs");
        // Compared exactly, without a tolerance: the offset must be this very product, taken again
        // whenever the center or the scale changes.
        if (body.offset != body.desc.shape.center * body.scale)
            problems.Add("slot ", slot, ": shape offset lags its center or scale");
        if (!body.btShape) problems.Add("slot ", slot, " has no Bullet shape");
        // Only solids must have a rigid body; a trigger without one is in order.
        if (!body.desc.isTrigger && !body.rigid) problems.Add("solid slot ", slot, " is not in Bullet");
        if (body.rigid) {
            ++rigids;
            if (body.rigid->getUserIndex() != static_cast<int>(slot))
                problems.Add("slot ", slot, ": Bullet body names slot ", body.rigid->getUserIndex());
        }
        // The span is a shortcut: bounds it holds are taken to cover the same cells as before. One
        // that is too wide would leave a moved body listed in its old cells.
        if (body.cellSpan.Holds(v.bounds) && CellsOf(v.bounds) != body.cells)
            problems.Add("slot ", slot, ": its cell span passes bounds outside its cells");
        if (v.Is(kInGrid) != v.Is(kEnabled))
            problems.Add("slot ", slot, ": enabled but not in its grid, or back");
        // Counted before the grid test below, because a grid's `bodies` includes disabled ones
        // while its `members` does not.
        ++bodiesOf[v.Grid()];
        if (!v.Is(kInGrid)) {
            if (v.Is(kBig)) problems.Add("slot ", slot, " is big outside its grid");
            continue;
        }
        const int g = v.Grid();
        ++grids[g];
        const Grid& grid = w.broad.grids[g];
        // The body keeps its index in the member list and the list keeps the slot, and the two
        // must point at each other. The size is tested first so that a bad index is reported, not
        // read.
        if (body.member >= grid.members.size() || grid.members[body.member] != slot)
            problems.Add("slot ", slot, " is not where it thinks it is in grid ", g);
        if (body.cells != CellsOf(v.bounds) || v.firstCell != body.cells.lo)
            problems.Add("slot ", slot, ": its cells do not cover its bounds");
        if (v.Is(kBig)) {
            if (body.bigIndex >= grid.big.size() || grid.big[body.bigIndex] != slot)
                problems.Add("big slot ", slot, " is not in its grid's big list");
            // A big volume is kept in the grid's own list instead of in cells, so it adds nothing
            // to the cell entries.
            continue;
        }
        // The sum to hold against the cell table's own total: a body covering 2 by 1 by 3 cells
        // adds 6.
        cellEntries += static_cast<std::size_t>(body.cells.Count());
        if (grid.occupied.Clipped(body.cells) != body.cells)
            problems.Add("slot ", slot, ": grid ", g, " does not know it occupies its cells");
        ForEachCell(body.cells, [&](glm::ivec3 c) {
            const std::span<const std::uint32_t> cell = w.broad.cells.Find(g, c);
            if (std::count(cell.begin(), cell.end(), slot) != 1)
                problems.Add("slot ", slot, " is not listed once in a cell it covers");
        });
    }
    std::sort(orders.begin(), orders.end());
    // Pairs are keyed by order, so two bodies with the same one could not be told apart in them.
    if (std::adjacent_find(orders.begin(), orders.end()) != orders.end())
        problems.Add("two bodies share an order");
    if (orders.size() + w.freeSlots.size() != n)
        problems.Add(orders.size(), " bodies and ", w.freeSlots.size(), " free slots in ", n, " slots");

    for (int g = 0; g < kGridCount; ++g) {
        const Grid& grid = w.broad.grids[g];
        if (grid.members.size() != grids[g])
            problems.Add("grid ", g, " lists ", grid.members.size(), " members, ", grids[g],
                         " bodies say so");
        if (grid.bodies != bodiesOf[g])
            problems.Add("grid ", g, " counts ", grid.bodies, " bodies, ", bodiesOf[g], " are its own");
        // Undoes the layer * 2 + trigger numbering: grid 7 is bit 3 of the trigger word, since 7 &
        // 1 is 1 and 7 / 2 is 3.
        const bool listed = (w.broad.layersWithMembers[g & 1] >> (g / 2)) & 1u;
        if (listed != !grid.members.empty())
            problems.Add("grid ", g, ": the layer bits disagree with its members");
    }
    // The walk above finds entries that are missing; the total finds those left over in cells that
    // no body covers.
    if (w.broad.cells.Entries() != cellEntries)
        problems.Add("the cells hold ", w.broad.cells.Entries(), " entries, the bodies cover ", cellEntries);

    // A volume placed later is listed for it, and only one outside Bullet waits.
    for (int g = 0; g < kGridCount; ++g)
        if (((w.unplacedGrids >> g) & 1u) != (w.unplaced[g].empty() ? 0u : 1u))
            problems.Add("grid ", g, ": its bit disagrees with its list of volumes to place");
    for (std::uint32_t slot = 0; slot < n; ++slot) {
        const Body& body = reg.bodies[slot];
        if (!body.unplaced) continue;
        if (reg.volumes[slot].order == 0 || body.rigid)
            problems.Add("slot ", slot, " waits to be placed, but is free or in Bullet");
        const std::vector<std::uint32_t>& list = w.unplaced[reg.volumes[slot].Grid()];
        if (std::find(list.begin(), list.end(), slot) == list.end())
            problems.Add("slot ", slot, " waits to be placed, but its grid does not list it");
    }

    std::size_t dynamics = 0;
    for (std::uint32_t slot = 0; slot < n; ++slot)
        if (reg.volumes[slot].order != 0 && reg.bodies[slot].rigid && reg.bodies[slot].IsDynamic())
            ++dynamics;
    if (w.dynamics.size() != dynamics) problems.Add(w.dynamics.size(), " listed dynamic, ", dynamics, " are");
    for (std::size_t i = 0; i < w.dynamics.size(); ++i) {
        const std::uint32_t slot = w.dynamics[i];
        // Each entry must be the one its body points back to, so a slot listed twice fails at one
        // of its places. With the counts equal as well, the list holds just the dynamic bodies.
        if (slot >= n || reg.bodies[slot].dynamicIndex != i || !reg.bodies[slot].IsDynamic())
            problems.Add("dynamic list entry ", i, " is wrong");
    }
    // Finds a body added to Bullet but not kept by a slot, or kept by a slot but never added.
    if (static_cast<std::size_t>(w.world.getNumCollisionObjects()) != rigids)
        problems.Add("Bullet holds ", w.world.getNumCollisionObjects(), " bodies, the world ", rigids);

    // Enter, Stay and Exit come from merging sorted lists, so a pair out of order could be
    // reported as a false exit and enter.
    if (!StrictlySorted(w.overlaps)) problems.Add("overlaps are not sorted");
    if (!StrictlySorted(w.contacts)) problems.Add("contacts are not sorted");
    std::vector<std::uint32_t> touching(n, 0);
    for (const Contact& p : w.contacts) {
        // A partner removed since the step still counts for the body that stays.
        if (w.Alive(p.slotA, p.a())) ++touching[p.slotA];
        if (w.Alive(p.slotB, p.b())) ++touching[p.slotB];
    }
    for (std::uint32_t slot = 0; slot < n; ++slot)
        if (reg.volumes[slot].order != 0 && reg.bodies[slot].contacts != touching[slot])
            problems.Add("slot ", slot, " counts ", reg.bodies[slot].contacts, " contacts, ", touching[slot],
                         " listed");
    return problems.Text();
}

} // namespace Platform
