/*
 * Keeps boxes in a sparse grid: a box is copied into every cell its padded bounds touch, and the
 * cells live in a hash table with linear probing. A member record per slot remembers the cell
 * range used at insertion, so erasing visits exactly the same cells. Emptied cells keep their key,
 * which leaves probe chains unbroken, until a rehash drops them.
 */
#include "engine/physics/StaticBoxGrid.h"

#include <algorithm>
#include <bit>

namespace engine {
namespace {

// Cell borders sit at whole numbers plus this.
constexpr float kBorderOffset = 0.25f;
// About eight units in the last place: more than the exact test's own rounding, so a box it finds
// always shares a cell with the query.
constexpr float kRelativePad = 1.0f / (1 << 20);
// Keeps the padding above zero for coordinates at or near 0, where the relative part vanishes.
constexpr float kAbsolutePad = 1e-6f;

// Floor for the grid's range of coordinates, without a library call.
int FloorToInt(float v) {
    // The cast truncates toward zero, so negative fractions need the step down: -0.3 gives 0, then
    // -1, while -2.0 stays -2.
    const int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

Vec3 Lesser(const Vec3& a, const Vec3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
Vec3 Greater(const Vec3& a, const Vec3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

}  // namespace

// Example for one axis: 0.5 to 1.5 covers cells 0 and 1, but 0.25 to 1.25 lies on borders, and the
// padding widens it to cells -1 to 1. On false, out may be partly written.
bool StaticBoxGrid::RangeOf(const Vec3& lo, const Vec3& hi, int maxCells, Range& out) {
    long long cells = 1;
    for (int i = 0; i < 3; ++i) {
        const float a = lo[i], b = hi[i];
        // Written as a negated conjunction so that a NaN, which fails every comparison, is
        // rejected too.
        if (!(a >= -MaxCoordinate && b <= MaxCoordinate && a <= b)) return false;
        const float pa = a - (std::fabs(a) * kRelativePad + kAbsolutePad);
        const float pb = b + (std::fabs(b) * kRelativePad + kAbsolutePad);
        out.lo[i] = FloorToInt(pa - kBorderOffset);
        out.hi[i] = FloorToInt(pb - kBorderOffset);
        cells *= out.hi[i] - out.lo[i] + 1;
        if (cells > maxCells) return false;
    }
    return true;
}

// Replaces any box already held under the slot. The old one is erased before the new one is
// checked, so on false the slot is no longer in the grid at all.
bool StaticBoxGrid::Insert(const Entry& entry) {
    Erase(entry.slot);
    Range range;
    if (!RangeOf(entry.center - entry.half, entry.center + entry.half, MaxCellsPerBox, range)) return false;
    if (entry.slot >= members_.size()) members_.resize(entry.slot + 1);
    members_[entry.slot] = {true, range};
    const Vec3 lo = entry.center - entry.half, hi = entry.center + entry.half;
    // The bounds only grow while the grid holds boxes, since Erase leaves them alone. They may be
    // larger than the contents, and start afresh with the first box put into an empty grid.
    boundsLo_ = size_ == 0 ? lo : Lesser(boundsLo_, lo);
    boundsHi_ = size_ == 0 ? hi : Greater(boundsHi_, hi);
    ++size_;
    for (int x = range.lo[0]; x <= range.hi[0]; ++x)
        for (int y = range.lo[1]; y <= range.hi[1]; ++y)
            for (int z = range.lo[2]; z <= range.hi[2]; ++z) CellFor(Key(x, y, z)).Add(entry);
    return true;
}

static_assert(sizeof(StaticBoxGrid::Entry) <= 48, "a cell and its first box fill one cache line");

void StaticBoxGrid::Cell::Add(const Entry& e) {
    if (Empty()) {
        first = e;
        return;
    }
    if (!more) more = std::make_unique<std::vector<Entry>>();
    more->push_back(e);
}

void StaticBoxGrid::Cell::Remove(std::uint32_t slot) {
    if (first.slot == slot) {
        if (more && !more->empty()) {
            // Refilling first from the overflow list keeps the rule that a cell with an empty
            // first holds no boxes.
            first = more->back();
            more->pop_back();
        } else {
            first.slot = kNoSlot;
        }
        return;
    }
    // The slot must be in this cell: if it isn't first, more exists and contains it. The last
    // entry fills the gap, so order isn't kept.
    auto it = std::find_if(more->begin(), more->end(), [slot](const Entry& e) { return e.slot == slot; });
    *it = more->back();
    more->pop_back();
}

void StaticBoxGrid::Erase(std::uint32_t slot) {
    if (!Contains(slot)) return;
    Member& m = members_[slot];
    m.present = false;
    --size_;
    const Range& range = m.range;
    for (int x = range.lo[0]; x <= range.hi[0]; ++x)
        for (int y = range.lo[1]; y <= range.hi[1]; ++y)
            for (int z = range.lo[2]; z <= range.hi[2]; ++z) {
                // Found by construction: the member was put into every cell of its range.
                FindCell(Key(x, y, z))->Remove(slot);
            }
}

// The returned reference lasts only until the next call that rehashes, so Insert uses it at once.
StaticBoxGrid::Cell& StaticBoxGrid::CellFor(std::uint64_t key) {
    if (cells_.empty()) Rehash(64);
    for (;;) {
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = Home(key);; i = (i + 1) & mask) {
            Cell& c = cells_[i];
            if (c.key == key) return c;
            if (c.key != kNoKey) continue;
            if (2 * (usedCells_ + 1) > cells_.size()) break;  // too full: make room, then look again
            c.key = key;
            ++usedCells_;
            return c;
        }
        std::size_t live = 0;
        for (const Cell& c : cells_) live += c.key != kNoKey && !c.Empty();
        // Sized by live cells, not used ones: 32 live of 64 ask for 132 and get 256, while 3 live
        // stay at 64. At most about a quarter is then full, so the next pass finds room.
        Rehash(4 * (live + 1));
    }
}

void StaticBoxGrid::Rehash(std::size_t minimumCapacity) {
    // Emptied cells are dropped here; that is what keeps a grid whose boxes wander bounded.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(minimumCapacity, 64));
    std::vector<Cell> old;
    old.swap(cells_);
    cells_.resize(capacity);
    // The capacity is a power of two, so this is 64 minus its exponent: 56 for 256 cells.
    shift_ = 64 - std::countr_zero(capacity);
    usedCells_ = 0;
    const std::size_t mask = capacity - 1;
    for (Cell& c : old) {
        if (c.key == kNoKey || c.Empty()) continue;
        std::size_t i = Home(c.key);
        while (cells_[i].key != kNoKey) i = (i + 1) & mask;
        cells_[i] = std::move(c);
        ++usedCells_;
    }
}

}  // namespace engine
