#pragma once
// Every enabled body sits in a uniform grid of cells, one grid per layer and trigger flag. Trigger
// overlaps and sphere queries come from there: a looker visits the members in the cells it
// covers, or those in its x span when they are fewer, and tests their shapes exactly.

#include "platform/physics/Body.h"
#include "platform/physics/CellGrid.h"
#include "platform/physics/ShapeOverlap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace Platform::PhysicsDetail {

struct Grid {
    std::vector<std::uint32_t> members; // every volume of the grid
    std::vector<std::uint32_t> big;     // those kept out of the cells
    // Covers the cells of every member in cells (it only grows until the grid empties): lookups
    // outside it would find nothing. A flat army fills one layer of cells, not the sphere's height.
    CellRange occupied;
    std::uint32_t moved = 0;   // members that moved in the step running
    std::uint32_t version = 0; // changes whenever a member comes, goes or changes its bounds
    std::uint32_t roster = 0;  // changes whenever a member comes or goes
    std::uint32_t bodies = 0;  // the world's bodies of the grid, enabled or not

    // The members kept in cells, by the low x of their bounds: a wide looker takes those in its
    // x span instead of every member or every cell. Rebuilt when first asked after a change. The
    // rest of the x and z extents ride along, so that most members beside the looker (the other
    // army's front, far down the field) are passed over without a look at their volumes.
    struct Edge {
        float lo;
        std::uint32_t slot;
        float hiX, loZ, hiZ;
    };
    mutable std::vector<Edge> byX;
    mutable float widestX = 0.0f;
    mutable std::uint32_t byXVersion = ~0u;
    mutable std::uint32_t byXRoster = 0; // the roster byX lists, when it lists every member
    mutable bool byXComplete = false;
};

class TriggerGrid {
public:
    explicit TriggerGrid(Registry& registry) : reg(registry) {}

    // Keeps the body's cells in step with its bounds, just placed.
    void Place(std::uint32_t slot) {
        const Volume& v = reg.volumes[slot];
        if (v.Is(kInGrid)) ++grids[v.Grid()].version;
        // Most placements stay inside the cells they had.
        if (!reg.bodies[slot].cellSpan.Holds(v.bounds)) ChangeCells(slot);
    }
    void Enter(std::uint32_t slot);
    void Leave(std::uint32_t slot);
    const std::vector<Grid::Edge>& MembersByX(const Grid& grid) const;

    // Calls visit(slot) once for every member of the grid that may meet `bounds`, whose cells are
    // `range`: the members in its cells, or those in its x span when fewer, in no fixed order.
    // Some whose bounds miss `bounds` may be left out, never one whose bounds meet them.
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
                // The same tests as the visitors' bounds test, which would turn these away.
                for (auto e = first; e != last; ++e)
                    if (bounds.lo.x <= e->hiX && e->loZ <= bounds.hi.z && bounds.lo.z <= e->hiZ)
                        visit(e->slot);
                for (std::uint32_t slot : grid.big)
                    visit(slot);
                return;
            }
        }
        ForEachCell(clipped, [&](glm::ivec3 c) {
            for (std::uint32_t slot : cells.Find(g, c)) {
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

    Registry& reg;
    std::array<Grid, kGridCount> grids;
    std::array<std::uint32_t, 2> layersWithMembers{}; // per trigger flag: bit per layer with a member
    CellTable cells;

private:
    void ChangeCells(std::uint32_t slot);
    bool RefreshByX(const Grid& grid) const;
    void AddToCells(std::uint32_t slot);
    void RemoveFromCells(std::uint32_t slot);
};

} // namespace Platform::PhysicsDetail
