/*
 * Keeps each grid's members findable by cell and by x as volumes come, go and move. A member sits
 * either in the cell table, under each cell of its range, or in the grid's big list, and kBig
 * tells which. Enter and Leave change the membership, while ChangeCells shifts a member after
 * Place finds its span outgrown. Placing, entering and leaving raise grid.version, which
 * MembersByX compares to tell whether its cached order still stands.
 */
#include "platform/physics/TriggerGrid.h"

#include <cmath>

namespace Platform::PhysicsDetail {

// Place has already raised the version of a member's grid, so only cells are settled here.
// body.cells must keep the old range until the old entries are gone.
void TriggerGrid::ChangeCells(std::uint32_t slot) {
    Body& body = reg.bodies[slot];
    Volume& v = reg.volumes[slot];
    const CellRange range = CellsOf(v.bounds);
    if (range == body.cells) return;
    v.firstCell = range.lo;
    body.cellSpan.Set(range);
    // Outside a grid there are no entries to fix: the range is stored for Enter, whose AddToCells
    // reads it.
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
        // A range sliding from x cells 2..4 to 3..5 loses the slot at 2 and gains it at 5; 3 and 4
        // stay untouched.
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
    // The volume crosses the size limit, one way or the other. Removal reads the old range and the
    // old kBig, so it comes before both change.
    RemoveFromCells(slot);
    body.cells = range;
    AddToCells(slot);
}

void TriggerGrid::AddToCells(std::uint32_t slot) {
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

void TriggerGrid::RemoveFromCells(std::uint32_t slot) {
    Volume& v = reg.volumes[slot];
    Grid& grid = grids[v.Grid()];
    if (v.Is(kBig)) {
        const std::uint32_t at = reg.bodies[slot].bigIndex;
        // The last entry fills the gap and learns its new index; if the slot is itself last, it
        // overwrites itself and is popped.
        grid.big[at] = grid.big.back();
        reg.bodies[grid.big[at]].bigIndex = at;
        grid.big.pop_back();
        v.flags &= ~kBig;
        return;
    }
    const int g = v.Grid();
    ForEachCell(reg.bodies[slot].cells, [&](glm::ivec3 c) { cells.Remove(g, c, slot); });
}

void TriggerGrid::Enter(std::uint32_t slot) {
    Volume& v = reg.volumes[slot];
    if (v.Is(kInGrid)) return;
    Grid& grid = grids[v.Grid()];
    ++grid.version;
    ++grid.roster;
    reg.bodies[slot].member = static_cast<std::uint32_t>(grid.members.size());
    grid.members.push_back(slot);
    // The x-sorted list takes every member at most: given its room now, it never grows mid-step.
    if (grid.byX.capacity() < grid.members.capacity()) grid.byX.reserve(grid.members.capacity());
    layersWithMembers[v.Is(kTrigger)] |= 1u << v.layer;
    v.flags |= kInGrid;
    AddToCells(slot);
}

void TriggerGrid::Leave(std::uint32_t slot) {
    Volume& v = reg.volumes[slot];
    if (!v.Is(kInGrid)) return;
    RemoveFromCells(slot);
    Grid& grid = grids[v.Grid()];
    ++grid.version;
    ++grid.roster;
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

const std::vector<Grid::Edge>& TriggerGrid::MembersByX(const Grid& grid) const {
    if (grid.byXVersion == grid.version) return grid.byX;
    // A refresh cannot add anyone, so it needs the same roster and a list that left nobody out: a
    // big volume that has since shrunk would stay missing.
    if (grid.byXComplete && grid.byXRoster == grid.roster && RefreshByX(grid)) return grid.byX;
    grid.byX.clear();
    grid.widestX = 0.0f;
    for (std::uint32_t slot : grid.members) {
        const Volume& v = reg.volumes[slot];
        // Bounds that are not a number meet nothing, and would break the order.
        if (v.Is(kBig) || std::isnan(v.bounds.lo.x)) continue;
        grid.byX.push_back({v.bounds.lo.x, slot, v.bounds.hi.x, v.bounds.lo.z, v.bounds.hi.z});
        // Lookups start this far below the looker's low x: with a widest of 3 and a looker from
        // 10, an edge at 6 ends by 9 and is skipped.
        grid.widestX = std::max(grid.widestX, v.bounds.hi.x - v.bounds.lo.x);
    }
    std::sort(grid.byX.begin(), grid.byX.end(),
              [](const Grid::Edge& a, const Grid::Edge& b) { return a.lo < b.lo; });
    grid.byXVersion = grid.version;
    grid.byXRoster = grid.roster;
    grid.byXComplete = grid.byX.size() == grid.members.size();
    return grid.byX;
}

// The same members with new bounds: their extents are read again in the last order, which a
// step of small moves leaves nearly right, so an insertion sort puts it right (a full sort takes
// over when it turns out far from right). False when a member no longer belongs in the list
// (grown big, or its bounds not a number).
bool TriggerGrid::RefreshByX(const Grid& grid) const {
    float widest = 0.0f;
    for (Grid::Edge& e : grid.byX) {
        const Volume& v = reg.volumes[e.slot];
        // Some edges may already be rewritten here; MembersByX then clears the list and rebuilds
        // it.
        if (v.Is(kBig) || std::isnan(v.bounds.lo.x)) return false;
        e = {v.bounds.lo.x, e.slot, v.bounds.hi.x, v.bounds.lo.z, v.bounds.hi.z};
        widest = std::max(widest, v.bounds.hi.x - v.bounds.lo.x);
    }
    const auto byLo = [](const Grid::Edge& a, const Grid::Edge& b) { return a.lo < b.lo; };
    std::size_t shifted = 0;
    const std::size_t enough = 4 * grid.byX.size();
    for (std::size_t i = 1; i < grid.byX.size(); ++i) {
        const Grid::Edge e = grid.byX[i];
        std::size_t j = i;
        for (; j > 0 && byLo(e, grid.byX[j - 1]); --j)
            grid.byX[j] = grid.byX[j - 1];
        grid.byX[j] = e;
        shifted += i - j;
        // With 100 edges, the full sort takes over past 400 shifts. The edge in hand is already
        // back in the list, so none is lost.
        if (shifted > enough) {
            std::sort(grid.byX.begin(), grid.byX.end(), byLo);
            break;
        }
    }
    grid.widestX = widest;
    grid.byXVersion = grid.version;
    return true;
}

} // namespace Platform::PhysicsDetail
