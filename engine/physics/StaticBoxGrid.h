// A uniform grid over static boxes that lie along the world axes, for the small box queries a
// board makes by the thousand: a neighbour query looks into one cell holding a few boxes instead of
// walking Bullet's tree. The grid only proposes candidates; the world applies the exact test.
//
// Cells are one unit wide with their borders a quarter off the whole numbers, so that unit tiles on
// whole or half coordinates, and small queries at such points, never straddle a border on the axes
// they are small on: such a query reads a single cell.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Vec3.h"

namespace engine {

class StaticBoxGrid {
  public:
    struct Entry {
        Vec3 center;
        Vec3 half;  // along the world axes
        std::uint64_t order = 0;
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;  // the owner's, so that a hit needs no look beyond the entry
        std::int16_t layer = 0;
        bool trigger = false;
    };

    // A box spanning more cells is left to the general path: its copies would crowd the grid.
    static constexpr int MaxCellsPerBox = 64;
    // A query spanning more cells is cheaper through the tree.
    static constexpr int MaxCellsPerQuery = 64;
    // A ray is walked in stretches of one cell along its main axis; one needing more is left to
    // the tree.
    static constexpr int MaxRayStretches = 512;
    // Bounds beyond this stay out of the grid, which keeps cell numbers and their padding sound.
    static constexpr float MaxCoordinate = 1.0e6f;

    // False (and nothing held) when the box's bounds span too many cells or reach too far.
    bool Insert(const Entry& entry);
    void Erase(std::uint32_t slot);
    bool Contains(std::uint32_t slot) const { return slot < members_.size() && members_[slot].present; }
    std::size_t Size() const { return size_; }

    // Calls `visit(entry)` for every box whose cells meet those of the bounds [lo, hi]; a box that
    // spans several of those cells comes once per cell. False, without any call, when the bounds
    // span too many cells or reach too far.
    template <class Visit>
    bool ForEachNear(const Vec3& lo, const Vec3& hi, Visit&& visit) const {
        Range range;
        if (!RangeOf(lo, hi, MaxCellsPerQuery, range)) return false;
        if (cells_.empty()) return true;
        for (int x = range.lo[0]; x <= range.hi[0]; ++x)
            for (int y = range.lo[1]; y <= range.hi[1]; ++y)
                for (int z = range.lo[2]; z <= range.hi[2]; ++z) {
                    if (const Cell* cell = FindCell(Key(x, y, z))) cell->ForEach(visit);
                }
        return true;
    }

    // Calls `visit(entry)` for every box whose cells meet the ray from `origin` along the unit
    // `direction`, up to `maxDistance` (which may be infinite), in stretches from near to far; a box
    // may come more than once. The walk stops before a stretch that starts beyond `reach()`, the
    // distance of the nearest hit so far. False, without any call, when the ray would take too many
    // stretches or starts too far out.
    template <class Visit, class Reach>
    bool ForEachAlongRay(const Vec3& origin, const Vec3& direction, float maxDistance, Visit&& visit,
                         Reach&& reach) const {
        if (size_ == 0) return true;
        float tEnter = 0.0f, tExit = maxDistance;
        int mainAxis = 0;
        for (int i = 0; i < 3; ++i) {
            const float o = origin[i], d = direction[i];
            if (!(std::fabs(o) <= 4.0f * MaxCoordinate)) return false;
            if (std::fabs(d) > std::fabs(direction[mainAxis])) mainAxis = i;
            // A unit beyond the boxes' bounds, as the tree's walk is clipped.
            const float lo = boundsLo_[i] - 1.0f, hi = boundsHi_[i] + 1.0f;
            if (d == 0.0f) {
                if (o < lo || o > hi) return true;
                continue;
            }
            float t1 = (lo - o) / d, t2 = (hi - o) / d;
            if (t1 > t2) std::swap(t1, t2);
            tEnter = std::fmax(tEnter, t1);
            tExit = std::fmin(tExit, t2);
        }
        if (!(tEnter <= tExit)) return true;
        const float step = 1.0f / std::fabs(direction[mainAxis]);  // one cell along the main axis
        const float stretches = std::ceil((tExit - tEnter) / step);
        if (!(stretches < static_cast<float>(MaxRayStretches))) return false;
        const int count = static_cast<int>(stretches) + 1;
        // Points on the ray carry the rounding of the origin's and the travelled distance's size.
        const float scale = std::fabs(origin.x) + std::fabs(origin.y) + std::fabs(origin.z);
        for (int k = 0; k < count; ++k) {
            const float t0 = tEnter + static_cast<float>(k) * step;
            if (t0 > reach()) break;
            const float t1 = std::fmin(t0 + step, tExit);
            const Vec3 p0 = origin + direction * t0;
            const Vec3 p1 = origin + direction * t1;
            const float pad = (scale + t1) * kRayPad + 1e-4f;
            const Vec3 lo = Vec3::Min(p0, p1) - Vec3{pad, pad, pad};
            const Vec3 hi = Vec3::Max(p0, p1) + Vec3{pad, pad, pad};
            Range range;
            if (!RangeOf(lo, hi, MaxCellsPerQuery, range)) return false;
            for (int x = range.lo[0]; x <= range.hi[0]; ++x)
                for (int y = range.lo[1]; y <= range.hi[1]; ++y)
                    for (int z = range.lo[2]; z <= range.hi[2]; ++z) {
                        if (const Cell* cell = FindCell(Key(x, y, z))) cell->ForEach(visit);
                    }
        }
        return true;
    }

  private:
    static constexpr float kRayPad = 1.0f / (1 << 21);
    struct Range {
        int lo[3];
        int hi[3];
    };
    // A cell's first box is held in the cell itself, and a cell fills one cache line: a board's
    // cell holds one tile, so a query reads one line of the table and nothing else.
    static constexpr std::uint32_t kNoSlot = ~0u;
    static Entry EmptyEntry() {
        Entry e;
        e.slot = kNoSlot;
        return e;
    }
    struct alignas(64) Cell {
        std::uint64_t key = kNoKey;
        Entry first = EmptyEntry();                // its slot is kNoSlot while the cell is empty
        std::unique_ptr<std::vector<Entry>> more;  // the boxes after the first, once there are any

        bool Empty() const { return first.slot == kNoSlot; }
        template <class Visit>
        void ForEach(Visit& visit) const {
            if (Empty()) return;
            visit(first);
            if (more)
                for (const Entry& e : *more) visit(e);
        }
        void Add(const Entry& e);
        void Remove(std::uint32_t slot);  // the box is known to be there
    };
    struct Member {
        bool present = false;
        Range range{};
    };

    static constexpr std::uint64_t kNoKey = ~0ull;
    static constexpr int kCoordBits = 21;
    static constexpr int kCoordOffset = 1 << (kCoordBits - 1);

    static std::uint64_t Key(int x, int y, int z) {
        constexpr std::uint64_t mask = (1ull << kCoordBits) - 1;
        return (static_cast<std::uint64_t>(x + kCoordOffset) & mask) |
               ((static_cast<std::uint64_t>(y + kCoordOffset) & mask) << kCoordBits) |
               ((static_cast<std::uint64_t>(z + kCoordOffset) & mask) << (2 * kCoordBits));
    }
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    const Cell* FindCell(std::uint64_t key) const {
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = Home(key);; i = (i + 1) & mask) {
            const Cell& c = cells_[i];
            if (c.key == key) return &c;
            if (c.key == kNoKey) return nullptr;
        }
    }
    Cell* FindCell(std::uint64_t key) { return const_cast<Cell*>(std::as_const(*this).FindCell(key)); }
    Cell& CellFor(std::uint64_t key);
    void Rehash(std::size_t minimumCapacity);

    // The cells the bounds [lo, hi] reach, padded by a few units in the last place so that a box
    // the exact test finds can never sit in a cell the query does not read.
    static bool RangeOf(const Vec3& lo, const Vec3& hi, int maxCells, Range& out);

    std::vector<Cell> cells_;  // open addressing; a power of two long, at most half used
    int shift_ = 64;
    std::size_t usedCells_ = 0;  // cells with a key, including emptied ones
    std::vector<Member> members_;
    std::size_t size_ = 0;
    // What the boxes held since the grid was last empty cover.
    Vec3 boundsLo_;
    Vec3 boundsHi_;
};

}  // namespace engine
