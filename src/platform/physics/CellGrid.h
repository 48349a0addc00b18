#pragma once
// A uniform grid of cells over world space: cell ranges of bounds, and a table of the cells that
// hold something, found by key.

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeOverlap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace Platform::PhysicsDetail {

// A soldier is one or two cells; its 3 m newcomer sphere a few per axis. A volume moving 7 cm a
// step changes cells every few dozen steps.
constexpr float kCellSize = 2.0f;
// Volumes covering more cells than this are kept in one list per grid that every query visits.
constexpr std::int64_t kMaxCellsPerVolume = 512;
// A query over more than one cell walks the x-sorted members in its x span instead, when they
// are at most this many per cell it would look up: a lookup costs a hash, a miss or two and a
// look at each volume listed, a member in the span four comparisons of extents it carries.
constexpr std::int64_t kEdgesPerCell = 24;
// Cell coordinates are clamped to +-kCellLimit so that a cell key fits 19 bits per axis.
constexpr int kCellLimit = (1 << 18) - 1;
constexpr int kGridCount = PhysicsWorld::kLayerCount * 2; // per layer: solids, triggers

// Open-addressing hash map from 64-bit keys to 32-bit values; erasing shifts the probe chain back,
// so it never fills up with tombstones. Key and value sit side by side: one cache line a lookup.
class FlatMap {
public:
    const std::uint32_t* Find(std::uint64_t key) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (slots_[i].key == kEmpty) return nullptr;
        }
    }
    // The key must not be present.
    void Insert(std::uint64_t key, std::uint32_t value) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        std::size_t i = Home(key);
        while (slots_[i].key != kEmpty)
            i = (i + 1) & mask_;
        slots_[i] = {key, value};
        ++count_;
    }
    void Erase(std::uint64_t key) {
        if (slots_.empty()) return;
        std::size_t i = Home(key);
        while (slots_[i].key != key) {
            if (slots_[i].key == kEmpty) return;
            i = (i + 1) & mask_;
        }
        // Pull later members of the chain into the hole when their home lies at or before it.
        for (std::size_t j = (i + 1) & mask_; slots_[j].key != kEmpty; j = (j + 1) & mask_) {
            const std::size_t home = Home(slots_[j].key);
            if (((j - home) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i].key = kEmpty;
        --count_;
    }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
    struct Slot {
        std::uint64_t key = kEmpty;
        std::uint32_t value = 0;
    };
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t capacity = std::max<std::size_t>(16, old.size() * 2);
        shift_ = 64 - std::countr_zero(capacity);
        mask_ = capacity - 1;
        slots_.assign(capacity, Slot{});
        count_ = 0;
        for (const Slot& slot : old)
            if (slot.key != kEmpty) Insert(slot.key, slot.value);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    int shift_ = 64;
};

struct CellRange {
    glm::ivec3 lo{0}, hi{-1};
    [[nodiscard]] bool Empty() const { return hi.x < lo.x || hi.y < lo.y || hi.z < lo.z; }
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
    [[nodiscard]] bool Contains(glm::ivec3 c) const {
        return c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y && c.z >= lo.z && c.z <= hi.z;
    }
    bool operator==(const CellRange&) const = default;
};

// The bounds whose cells are a given range, in cell units: each face's coordinate over kCellSize
// lies in [from, from + 1) of its cell. A placement that stays inside them keeps its cells and
// spares the six floors. Not a number until set, so that nothing passes before then; a range
// clamped at the edge of the grid simply never passes.
struct CellSpan {
    static constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    // Per axis: the low face from lo to loEnd, the high face from hi to hiEnd.
    float lo[3] = {kNone, kNone, kNone}, loEnd[3] = {kNone, kNone, kNone};
    float hi[3] = {kNone, kNone, kNone}, hiEnd[3] = {kNone, kNone, kNone};

    void Set(const CellRange& r) {
        for (int i = 0; i < 3; ++i) {
            lo[i] = static_cast<float>(r.lo[i]);
            loEnd[i] = lo[i] + 1.0f;
            hi[i] = static_cast<float>(r.hi[i]);
            hiEnd[i] = hi[i] + 1.0f;
        }
    }
    // The test CellOf makes, as the same product, without the conversion back to whole cells;
    // every comparison is made, which costs less than a branch each.
    [[nodiscard]] bool Holds(const Aabb& box) const {
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            const float a = box.lo[i] * (1.0f / kCellSize), b = box.hi[i] * (1.0f / kCellSize);
            inside &= (a >= lo[i]) & (a < loEnd[i]) & (b >= hi[i]) & (b < hiEnd[i]);
        }
        return inside;
    }
};

inline int CellOf(float v) {
    const float c = v * (1.0f / kCellSize);
    if (!(c > -kCellLimit)) return -kCellLimit; // also NaN
    if (c >= kCellLimit) return kCellLimit;
    const int truncated = static_cast<int>(c); // a floor without a library call
    return truncated - (c < static_cast<float>(truncated) ? 1 : 0);
}

inline CellRange CellsOf(const Aabb& box) {
    return {{CellOf(box.lo.x), CellOf(box.lo.y), CellOf(box.lo.z)},
            {CellOf(box.hi.x), CellOf(box.hi.y), CellOf(box.hi.z)}};
}

template <class F> void ForEachCell(const CellRange& r, F&& f) {
    for (int z = r.lo.z; z <= r.hi.z; ++z)
        for (int y = r.lo.y; y <= r.hi.y; ++y)
            for (int x = r.lo.x; x <= r.hi.x; ++x)
                f(glm::ivec3(x, y, z));
}

inline std::uint64_t CellKey(int grid, glm::ivec3 c) {
    auto field = [](int v) { return std::uint64_t(v + kCellLimit + 1) & 0x7ffffu; };
    return (std::uint64_t(grid) << 57) | (field(c.x) << 38) | (field(c.y) << 19) | field(c.z);
}

// The cells of every grid, found by key. Every cell's list is a run of one shared array, so a
// crowd that spreads over new ground reuses room instead of asking the heap for a list per cell.
// A cell that empties goes back to a free list with its run; a run that fills moves to one twice
// its size and leaves the old run for a later cell of that size. A list keeps the order of its
// adds, and a removal moves the last member into the gap.
class CellTable {
public:
    // Empty when the cell holds nothing.
    std::span<const std::uint32_t> Find(int grid, glm::ivec3 c) const {
        const std::uint32_t* index = map_.Find(CellKey(grid, c));
        if (!index) return {};
        const Cell& cell = cells_[*index];
        return {entries_.data() + cell.first, cell.count};
    }
    void Add(int grid, glm::ivec3 c, std::uint32_t slot) {
        const std::uint64_t key = CellKey(grid, c);
        std::uint32_t index;
        if (const std::uint32_t* found = map_.Find(key)) {
            index = *found;
        } else if (!freeCells_.empty()) {
            index = freeCells_.back();
            freeCells_.pop_back();
            map_.Insert(key, index);
        } else {
            index = static_cast<std::uint32_t>(cells_.size());
            cells_.push_back({TakeRun(0), 0, 0});
            freeCells_.reserve(cells_.capacity()); // room for every cell to empty at once
            map_.Insert(key, index);
        }
        Cell& cell = cells_[index];
        if (cell.count == RoomOf(cell.sizeClass)) Widen(cell);
        entries_[cell.first + cell.count++] = slot;
    }
    void Remove(int grid, glm::ivec3 c, std::uint32_t slot) {
        const std::uint64_t key = CellKey(grid, c);
        const std::uint32_t* index = map_.Find(key);
        if (!index) return;
        Cell& cell = cells_[*index];
        std::uint32_t* members = entries_.data() + cell.first;
        std::uint32_t* end = members + cell.count;
        std::uint32_t* it = std::find(members, end, slot);
        if (it == end) return;
        *it = end[-1];
        if (--cell.count == 0) {
            freeCells_.push_back(*index);
            map_.Erase(key);
        }
    }

    // Every slot listed in every cell, counted: for the world's self-check.
    [[nodiscard]] std::size_t Entries() const {
        std::size_t n = 0;
        for (const Cell& cell : cells_)
            n += cell.count;
        return n;
    }

private:
    // Made this roomy at first, a crowd's cells seldom need to widen while it moves.
    static constexpr std::uint32_t kFirstRoom = 16;
    static constexpr std::uint32_t RoomOf(std::uint32_t sizeClass) { return kFirstRoom << sizeClass; }

    struct Cell {
        std::uint32_t first;     // where its run starts in entries_
        std::uint32_t count;     // members listed
        std::uint32_t sizeClass; // its run holds RoomOf(sizeClass) members
    };

    std::uint32_t TakeRun(std::uint32_t sizeClass) {
        if (const std::uint32_t first = freeRuns_[sizeClass]; first != kNoRun) {
            freeRuns_[sizeClass] = entries_[first];
            return first;
        }
        const auto first = static_cast<std::uint32_t>(entries_.size());
        entries_.resize(entries_.size() + RoomOf(sizeClass));
        return first;
    }
    void Widen(Cell& cell) {
        const std::uint32_t wider = TakeRun(cell.sizeClass + 1);
        std::copy_n(entries_.begin() + cell.first, cell.count, entries_.begin() + wider);
        entries_[cell.first] = freeRuns_[cell.sizeClass];
        freeRuns_[cell.sizeClass] = cell.first;
        cell.first = wider;
        ++cell.sizeClass;
    }

    FlatMap map_;
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> entries_;   // every cell's run
    std::vector<std::uint32_t> freeCells_; // cells that hold nothing, with their runs
    // By size class, the first of the runs left by widened cells, kNoRun when there is none; a
    // free run holds the start of the next one of its size in its first entry, so that keeping
    // it asks the heap for nothing. (A class above 27 would hold more entries than a start counts.)
    static constexpr std::uint32_t kNoRun = ~std::uint32_t(0);
    std::array<std::uint32_t, 28> freeRuns_ = [] {
        std::array<std::uint32_t, 28> none;
        none.fill(kNoRun);
        return none;
    }();
};

} // namespace Platform::PhysicsDetail
