// Breadth-first search for the shortest fold sequence. Two searches share the board's rule functions:
// a compact one over grid cells for every board a level file can describe with moderate coordinates,
// and a general one over tile lists in play order for anything else.
#include "tools/lib/Solver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "board/FoldRules.h"

namespace crease {

namespace {

constexpr int MaxExponent = 11;  // 2048
// Coordinates times count stay below this, so that every float sum of coordinates is exact.
constexpr double ExactSumBound = 4194304.0;  // 2^22, half of what floats hold exactly in halves
constexpr std::size_t MaxGridCells = 4096;

bool IsTileNumber(int number) {
    return number >= 2 && number <= 2048 && (number & (number - 1)) == 0;
}

int ExponentOf(int number) {
    int exponent = 0;
    while ((1 << exponent) < number) ++exponent;
    return exponent;
}

// A centre on the half-unit grid, as doubled coordinates; FitsGridSearch keeps them far below 2^20.
std::int64_t CentreKey(std::int64_t halfX, std::int64_t halfZ) {
    return halfX * (std::int64_t{1} << 21) + halfZ;
}

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

template <class T>
std::uint64_t Bytes(const std::vector<T>& v) {
    return static_cast<std::uint64_t>(v.capacity()) * sizeof(T);
}

// What one search may spend. Memory is counted by the blocks the search holds for its stored
// boards and their index, and a new block is taken only if it fits beside all of them (the old
// block of a growing vector is still held while it is copied). Time is read off the clock every
// few boards.
class SearchBudget {
  public:
    using Clock = std::chrono::steady_clock;

    // `clockPeriod`: steps between two readings of the clock; 1 where one step costs far more than
    // a reading (a board of thousands of tiles), more where steps are cheap.
    SearchBudget(const SolverOptions& options, std::uint64_t clockPeriod)
        : period(clockPeriod),
          maxBytes(options.maxMemoryBytes),
          deadline(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                      std::clamp(options.maxSeconds, 0.0, 1e9)))) {}

    // Room for `more` elements at the end of `v`, which grows as a vector does (doubling) while the
    // new block fits beside the `held` bytes, and by what still fits near the limit. False when not
    // even that holds them.
    template <class T>
    bool Reserve(std::vector<T>& v, std::size_t more, std::uint64_t held) {
        if (v.size() + more <= v.capacity()) return true;
        const std::uint64_t needed = v.size() + more;
        std::uint64_t want = std::max<std::uint64_t>({needed, std::uint64_t{v.capacity()} * 2, 256});
        if (!Allows(held, want * sizeof(T))) {
            want = held < maxBytes ? (maxBytes - held) / sizeof(T) : 0;
            if (want < needed) return false;
        }
        v.reserve(static_cast<std::size_t>(want));
        return true;
    }

    // Whether a block of `bytes` may be taken beside the `held` ones; the figure is remembered as
    // the peak when it may.
    bool Allows(std::uint64_t held, std::uint64_t bytes) {
        if (held + bytes > maxBytes) return false;
        peak = std::max(peak, held + bytes);
        return true;
    }

    bool OutOfTime() {
        if (++ticks % period != 0) return false;
        return Clock::now() >= deadline;
    }

    std::uint64_t Peak() const { return peak; }

  private:
    std::uint64_t period;
    std::uint64_t maxBytes;
    Clock::time_point deadline;
    std::uint64_t peak = 0;
    std::uint64_t ticks = 0;
};

// The compact search. A board is the number in each cell of the starting board: tiles never move,
// and a fold only empties cells or doubles the numbers in them, so every later board is a subset
// of the starting cells. Each cell takes four bits (0 = empty, else log2 of the number).
//
// Why a board may be stored as a set, forgetting the play order: the order of playableTiles only
// enters the rules through the group order in CheckFoldability's float sums and through which
// tile a neighbour point finds first. On a half-unit grid with distinct centres a neighbour point
// finds exactly the tile of its cell, and with |coordinate| * count below 2^22 every partial sum is
// a multiple of 0.5 that a float holds exactly, so each sum, each mean (one rounding of an exact
// quotient) and each comparison comes out the same in any order. The outcome of every swipe is
// then a function of the set of (cell, number) alone, and boards that differ only in order behave
// the same from then on.
class GridSearch {
  public:
    GridSearch(const std::vector<BoardTile>& tiles, const SolverOptions& options)
        : maxStates(std::min<std::uint64_t>(options.maxStates, 0xfffffff0u)), budget(options, 16) {
        std::vector<std::size_t> order(tiles.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Cells in the order tools print boards, so that a step names the group's first tile in
        // that order.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (tiles[a].x != tiles[b].x) return tiles[a].x < tiles[b].x;
            return tiles[a].z < tiles[b].z;
        });
        std::unordered_map<std::int64_t, int> cellOf;
        for (std::size_t index : order) {
            const BoardTile& tile = tiles[index];
            cellX.push_back(tile.x);
            cellZ.push_back(tile.z);
            initial.push_back(static_cast<std::uint8_t>(ExponentOf(tile.number)));
            halfX.push_back(static_cast<std::int64_t>(std::lround(tile.x * 2.0f)));
            halfZ.push_back(static_cast<std::int64_t>(std::lround(tile.z * 2.0f)));
            cellOf[CentreKey(halfX.back(), halfZ.back())] = static_cast<int>(cellX.size() - 1);
        }
        // Neighbours one spacing (two half units) away, in the search's order: +z, -z, -x, +x.
        const std::int64_t offsets[4][2] = {{0, 2}, {0, -2}, {-2, 0}, {2, 0}};
        neighbours.resize(cellX.size());
        for (std::size_t c = 0; c < cellX.size(); ++c) {
            for (int k = 0; k < 4; ++k) {
                auto found = cellOf.find(CentreKey(halfX[c] + offsets[k][0], halfZ[c] + offsets[k][1]));
                neighbours[c][k] = found == cellOf.end() ? -1 : found->second;
            }
        }
        if (options.boardImage) BuildImageLayout();
        for (int e = 1; e <= MaxExponent; ++e) nextExponent[e] = ExponentOf(DoubledNumber(1 << e));
        words = (cellX.size() + 15) / 16;
    }

    SolveResult Run() {
        SolveResult result;
        result.gridSearch = true;
        const std::size_t n = cellX.size();
        std::vector<std::uint64_t> key(words);
        Encode(initial, key.data());
        std::uint32_t index = 0;
        if (!Add(key.data(), Hash(key.data()), 0, 0, index)) return Stop(result, SolveLimit::Memory);
        result.states = 1;
        if (n == 1) {
            result.status = SolveStatus::Solved;
            return result;
        }
        if (!Connected(key.data(), n)) return result;
        const bool imageTest = !imageBit.empty();

        Cells current(n);
        std::vector<std::uint64_t> currentKey(words);
        std::vector<int> label(n);
        std::vector<std::uint32_t> members, stack;
        std::vector<float> xs, zs;
        for (std::uint32_t state = 0; state < stored; ++state) {
            if (budget.OutOfTime()) return Stop(result, SolveLimit::Time);
            if (dead[state]) continue;
            Decode(state, current);
            std::copy_n(&pool[static_cast<std::size_t>(state) * words], words, currentKey.begin());
            std::size_t count = 0;
            std::uint64_t image = 0;
            for (std::size_t c = 0; c < n; ++c) {
                if (current[c] == 0) continue;
                ++count;
                if (imageTest) image |= imageBit[c];
            }
            std::fill(label.begin(), label.end(), -1);
            for (std::uint32_t start = 0; start < n; ++start) {
                if (current[start] == 0 || label[start] >= 0) continue;
                // The group of `start`; `start` is its lowest cell, the one a step names.
                members.clear();
                stack.assign(1, start);
                label[start] = static_cast<int>(start);
                while (!stack.empty()) {
                    std::uint32_t c = stack.back();
                    stack.pop_back();
                    members.push_back(c);
                    for (int nb : neighbours[c]) {
                        if (nb < 0 || label[nb] >= 0 || current[nb] != current[start]) continue;
                        label[nb] = static_cast<int>(start);
                        stack.push_back(static_cast<std::uint32_t>(nb));
                    }
                }
                if (members.size() < 2) continue;
                xs.clear();
                zs.clear();
                for (std::uint32_t c : members) {
                    xs.push_back(cellX[c]);
                    zs.push_back(cellZ[c]);
                }
                const Foldability fold = CheckFoldability(xs, zs);
                for (Direction direction : AllDirections) {
                    if (!(IsVertical(direction) ? fold.verticallyFoldable : fold.horizontallyFoldable))
                        continue;
                    // The child differs from the current board only in the group's cells.
                    std::copy(currentKey.begin(), currentKey.end(), key.begin());
                    std::size_t removed = 0;
                    std::uint64_t childImage = image;
                    for (std::uint32_t c : members) {
                        const bool folds = OnFoldingSide(cellX[c], cellZ[c], direction, fold.midX, fold.midZ);
                        removed += folds;
                        if (folds && imageTest) childImage &= ~imageBit[c];
                        const auto value = static_cast<std::uint64_t>(folds ? 0 : nextExponent[current[c]]);
                        const unsigned shift = (c % 16) * 4;
                        key[c / 16] = (key[c / 16] & ~(std::uint64_t{0xf} << shift)) | value << shift;
                    }
                    const std::size_t childCount = count - removed;
                    // A fold always leaves tiles of its group in place and cells never refill, so
                    // the board's islands never join and never vanish: two islands are two tiles
                    // for ever, and such a board is dead. Where the board fits a 64-bit image the
                    // test is a few shifts, cheaper than storing the dead board; otherwise the
                    // board is stored once, marked, so that it is judged once.
                    if (budget.OutOfTime()) return Stop(result, SolveLimit::Time);
                    if (imageTest && childCount > 1 && !ImageConnected(childImage)) continue;
                    const std::uint64_t hash = Hash(key.data());
                    if (Find(key.data(), hash)) continue;
                    const std::uint32_t move = start << 2 | static_cast<std::uint32_t>(direction);
                    if (!Add(key.data(), hash, state, move, index)) return Stop(result, SolveLimit::Memory);
                    result.states = stored;
                    if (childCount == 1) {
                        result.status = SolveStatus::Solved;
                        result.steps = Path(index);
                        result.peakBytes = budget.Peak();
                        return result;
                    }
                    if (!imageTest && !Connected(key.data(), childCount)) dead[index] = 1;
                    if (stored >= maxStates) return Stop(result, SolveLimit::States);
                }
            }
        }
        result.status = SolveStatus::Unsolvable;
        result.peakBytes = budget.Peak();
        return result;
    }

  private:
    using Cells = std::vector<std::uint8_t>;

    SolveResult& Stop(SolveResult& result, SolveLimit limit) const {
        result.status = SolveStatus::LimitReached;
        result.limit = limit;
        result.states = stored;
        result.peakBytes = budget.Peak();
        return result;
    }

    std::uint64_t Held() const {
        return Bytes(pool) + Bytes(parent) + Bytes(moves) + Bytes(dead) + Bytes(table);
    }

    void Encode(const Cells& cells, std::uint64_t* out) const {
        std::fill(out, out + words, 0);
        for (std::size_t i = 0; i < cells.size(); ++i)
            out[i / 16] |= static_cast<std::uint64_t>(cells[i]) << ((i % 16) * 4);
    }

    void Decode(std::uint32_t state, Cells& cells) const {
        const std::uint64_t* in = &pool[static_cast<std::size_t>(state) * words];
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = static_cast<std::uint8_t>((in[i / 16] >> ((i % 16) * 4)) & 0xf);
    }

    bool Occupied(const std::uint64_t* key, std::size_t cell) const {
        return ((key[cell / 16] >> ((cell % 16) * 4)) & 0xf) != 0;
    }

    // Boards whose bounding grid, with one spare column, fits 64 bits get an image: cell (col, row)
    // is bit row * stride + col, and an island test floods it with shifts; the spare column keeps
    // the left and right shifts from wrapping into the next row.
    void BuildImageLayout() {
        const std::int64_t minX = *std::min_element(halfX.begin(), halfX.end());
        const std::int64_t maxX = *std::max_element(halfX.begin(), halfX.end());
        const std::int64_t minZ = *std::min_element(halfZ.begin(), halfZ.end());
        const std::int64_t maxZ = *std::max_element(halfZ.begin(), halfZ.end());
        const std::int64_t columns = (maxX - minX) / 2 + 1;
        const std::int64_t rows = (maxZ - minZ) / 2 + 1;
        if ((columns + 1) * rows > 64) return;
        for (std::size_t c = 0; c < halfX.size(); ++c)
            if ((halfX[c] - minX) % 2 != 0 || (halfZ[c] - minZ) % 2 != 0) return;  // not one unit lattice
        imageStride = static_cast<unsigned>(columns + 1);
        for (std::size_t c = 0; c < halfX.size(); ++c) {
            const auto bit =
                static_cast<unsigned>((halfZ[c] - minZ) / 2 * (columns + 1) + (halfX[c] - minX) / 2);
            imageBit.push_back(std::uint64_t{1} << bit);
        }
    }

    bool ImageConnected(std::uint64_t occupied) const {
        std::uint64_t reached = occupied & (~occupied + 1);
        for (;;) {
            const std::uint64_t grown =
                (reached | reached << 1 | reached >> 1 | reached << imageStride | reached >> imageStride) &
                occupied;
            if (grown == reached) return reached == occupied;
            reached = grown;
        }
    }

    // Whether the `count` tiles of a packed board form one island.
    bool Connected(const std::uint64_t* key, std::size_t count) {
        const std::size_t n = cellX.size();
        seen.assign(n, 0);
        walk.clear();
        for (std::size_t i = 0; i < n && walk.empty(); ++i) {
            if (!Occupied(key, i)) continue;
            seen[i] = 1;
            walk.push_back(static_cast<std::uint32_t>(i));
        }
        std::size_t reached = 0;
        while (!walk.empty()) {
            std::uint32_t c = walk.back();
            walk.pop_back();
            ++reached;
            for (int nb : neighbours[c]) {
                if (nb < 0 || seen[nb] || !Occupied(key, static_cast<std::size_t>(nb))) continue;
                seen[nb] = 1;
                walk.push_back(static_cast<std::uint32_t>(nb));
            }
        }
        return reached == count;
    }

    std::uint64_t Hash(const std::uint64_t* key) const {
        std::uint64_t h = 0x9e3779b97f4a7c15ull;
        for (std::size_t i = 0; i < words; ++i) h = Mix(h ^ key[i]);
        return h;
    }

    // A slot holds the upper half of the board's hash and its index + 1 (0 = empty): most probes
    // are settled by the tag without touching the stored board.
    static constexpr std::uint64_t TagMask = 0xffffffff00000000ull;

    bool Find(const std::uint64_t* key, std::uint64_t hash) const {
        if (table.empty()) return false;
        const std::size_t mask = table.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint64_t entry = table[slot];
            if (entry == 0) return false;
            if ((entry & TagMask) != (hash & TagMask)) continue;
            const std::uint64_t* other = &pool[((entry & 0xffffffffu) - 1) * words];
            bool same = true;
            for (std::size_t i = 0; i < words && same; ++i) same = key[i] == other[i];
            if (same) return true;
        }
    }

    // Stores a board that Find did not find and sets `index` to it; false when the memory limit
    // leaves no room for it.
    bool Add(const std::uint64_t* key, std::uint64_t hash, std::uint32_t from, std::uint32_t move,
             std::uint32_t& index) {
        if ((stored + 1) * 2 > table.size() && !Grow()) return false;
        if (!budget.Reserve(pool, words, Held()) || !budget.Reserve(parent, 1, Held()) ||
            !budget.Reserve(moves, 1, Held()) || !budget.Reserve(dead, 1, Held()))
            return false;
        const std::size_t mask = table.size() - 1;
        std::size_t slot = hash & mask;
        while (table[slot] != 0) slot = (slot + 1) & mask;
        pool.insert(pool.end(), key, key + words);
        parent.push_back(from);
        moves.push_back(move);
        dead.push_back(0);
        table[slot] = (hash & TagMask) | ++stored;
        index = static_cast<std::uint32_t>(stored - 1);
        return true;
    }

    bool Grow() {
        const std::size_t size = std::max<std::size_t>(table.size() * 2, 1 << 12);
        if (!budget.Allows(Held(), size * sizeof(std::uint64_t))) return false;
        std::vector<std::uint64_t> bigger(size, 0);
        const std::size_t mask = bigger.size() - 1;
        for (std::size_t index = 0; index < stored; ++index) {
            const std::uint64_t hash = Hash(&pool[index * words]);
            std::size_t slot = hash & mask;
            while (bigger[slot] != 0) slot = (slot + 1) & mask;
            bigger[slot] = (hash & TagMask) | (index + 1);
        }
        table = std::move(bigger);
        return true;
    }

    std::vector<SolveStep> Path(std::uint32_t index) const {
        std::vector<SolveStep> steps;
        for (; index != 0; index = parent[index]) {
            const std::uint32_t cell = moves[index] >> 2;
            steps.push_back({cellX[cell], cellZ[cell], static_cast<Direction>(moves[index] & 3)});
        }
        std::reverse(steps.begin(), steps.end());
        return steps;
    }

    std::vector<float> cellX, cellZ;
    std::vector<std::int64_t> halfX, halfZ;
    std::vector<std::array<int, 4>> neighbours;
    std::vector<std::uint64_t> imageBit;  // each cell's bit in the board image, if it has one
    unsigned imageStride = 0;
    Cells initial;
    std::array<int, MaxExponent + 1> nextExponent{};
    std::size_t words = 1;
    std::uint64_t maxStates;
    SearchBudget budget;

    std::vector<std::uint64_t> pool;  // `words` words per stored board, in discovery order
    std::vector<std::uint32_t> parent;
    std::vector<std::uint32_t> moves;  // cell << 2 | direction of the fold that led here
    std::vector<std::uint8_t> dead;    // boards with two islands or more, never expanded
    std::vector<std::uint64_t> table;  // open addressing: hash tag | (index + 1), 0 = empty
    std::size_t stored = 0;

    std::vector<char> seen;
    std::vector<std::uint32_t> walk;
};

// The general search: boards are tile lists in play order and every tile is tried in every
// direction, because off the friendly grid the group's order can change float sums, and with them
// the outcome. Slow, but it is the rules themselves. The boards lie end to end in one pool (a fold
// only shortens a list), indexed by an open-addressing table like the compact search's.
class OrderedSearch {
  public:
    explicit OrderedSearch(const SolverOptions& options)
        : maxStates(std::min<std::uint64_t>(options.maxStates, 0xfffffff0u)), budget(options, 1) {}

    SolveResult Run(const std::vector<BoardTile>& start) {
        SolveResult result;
        offsets.push_back(0);
        if (!Add(start, Hash(start), 0, {})) return Stop(result, SolveLimit::Memory);
        result.states = 1;
        if (start.size() == 1) {
            result.status = SolveStatus::Solved;
            result.peakBytes = budget.Peak();
            return result;
        }
        std::vector<BoardTile> tiles, next;
        for (std::size_t state = 0; state < Count(); ++state) {
            if (budget.OutOfTime()) return Stop(result, SolveLimit::Time);
            tiles.assign(pool.begin() + static_cast<std::ptrdiff_t>(offsets[state]),
                         pool.begin() + static_cast<std::ptrdiff_t>(offsets[state + 1]));
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                // A board of thousands of tiles takes seconds to expand: the clock is read within.
                if (budget.OutOfTime()) return Stop(result, SolveLimit::Time);
                if (ConnectedGroup(tiles, i).size() < 2) continue;
                for (Direction direction : AllDirections) {
                    next = tiles;
                    if (ApplySwipe(next, i, direction).outcome != SwipeOutcome::Folded) continue;
                    const std::uint64_t hash = Hash(next);
                    if (Find(next, hash)) continue;
                    if (!Add(next, hash, static_cast<std::uint32_t>(state),
                             {tiles[i].x, tiles[i].z, direction}))
                        return Stop(result, SolveLimit::Memory);
                    result.states = Count();
                    if (next.size() == 1) {
                        result.status = SolveStatus::Solved;
                        for (std::size_t at = Count() - 1; at != 0; at = parent[at])
                            result.steps.push_back(steps[at]);
                        std::reverse(result.steps.begin(), result.steps.end());
                        result.peakBytes = budget.Peak();
                        return result;
                    }
                    if (Count() >= maxStates) return Stop(result, SolveLimit::States);
                }
            }
        }
        result.status = SolveStatus::Unsolvable;
        result.peakBytes = budget.Peak();
        return result;
    }

  private:
    static constexpr std::uint64_t TagMask = 0xffffffff00000000ull;

    std::size_t Count() const { return offsets.size() - 1; }

    SolveResult& Stop(SolveResult& result, SolveLimit limit) const {
        result.status = SolveStatus::LimitReached;
        result.limit = limit;
        result.states = Count();
        result.peakBytes = budget.Peak();
        return result;
    }

    std::uint64_t Held() const {
        return Bytes(pool) + Bytes(offsets) + Bytes(parent) + Bytes(steps) + Bytes(table);
    }

    // The board's bits, as the game would tell two boards apart (so 0 and -0 differ, as they did
    // when boards were compared as bytes).
    static std::uint64_t Hash(const std::vector<BoardTile>& tiles) {
        std::uint64_t h = 0x9e3779b97f4a7c15ull ^ tiles.size();
        for (const BoardTile& tile : tiles) {
            std::uint32_t x = 0, z = 0;
            std::memcpy(&x, &tile.x, 4);
            std::memcpy(&z, &tile.z, 4);
            h = Mix(h ^ (std::uint64_t{x} << 32 | z));
            h = Mix(h ^ static_cast<std::uint32_t>(tile.number));
        }
        return h;
    }

    bool Same(const std::vector<BoardTile>& tiles, std::size_t index) const {
        const std::size_t begin = offsets[index], end = offsets[index + 1];
        return end - begin == tiles.size() &&
               std::memcmp(&pool[begin], tiles.data(), tiles.size() * sizeof(BoardTile)) == 0;
    }

    bool Find(const std::vector<BoardTile>& tiles, std::uint64_t hash) const {
        const std::size_t mask = table.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint64_t entry = table[slot];
            if (entry == 0) return false;
            if ((entry & TagMask) == (hash & TagMask) && Same(tiles, (entry & 0xffffffffu) - 1)) return true;
        }
    }

    bool Add(const std::vector<BoardTile>& tiles, std::uint64_t hash, std::uint32_t from, SolveStep step) {
        if ((Count() + 1) * 2 > table.size() && !Grow()) return false;
        if (!budget.Reserve(pool, tiles.size(), Held()) || !budget.Reserve(offsets, 1, Held()) ||
            !budget.Reserve(parent, 1, Held()) || !budget.Reserve(steps, 1, Held()))
            return false;
        pool.insert(pool.end(), tiles.begin(), tiles.end());
        offsets.push_back(pool.size());
        parent.push_back(from);
        steps.push_back(step);
        const std::size_t mask = table.size() - 1;
        std::size_t slot = hash & mask;
        while (table[slot] != 0) slot = (slot + 1) & mask;
        table[slot] = (hash & TagMask) | Count();
        return true;
    }

    bool Grow() {
        const std::size_t size = std::max<std::size_t>(table.size() * 2, 1 << 10);
        if (!budget.Allows(Held(), size * sizeof(std::uint64_t))) return false;
        std::vector<std::uint64_t> bigger(size, 0);
        const std::size_t mask = size - 1;
        std::vector<BoardTile> tiles;
        for (std::size_t index = 0; index < Count(); ++index) {
            tiles.assign(pool.begin() + static_cast<std::ptrdiff_t>(offsets[index]),
                         pool.begin() + static_cast<std::ptrdiff_t>(offsets[index + 1]));
            std::size_t slot = Hash(tiles) & mask;
            while (bigger[slot] != 0) slot = (slot + 1) & mask;
            bigger[slot] = (Hash(tiles) & TagMask) | (index + 1);
        }
        table = std::move(bigger);
        return true;
    }

    std::uint64_t maxStates;
    SearchBudget budget;
    std::vector<BoardTile> pool;         // every stored board, end to end
    std::vector<std::uint64_t> offsets;  // board k is pool[offsets[k], offsets[k + 1])
    std::vector<std::uint32_t> parent;
    std::vector<SolveStep> steps;      // the fold that led to each board
    std::vector<std::uint64_t> table;  // hash tag | (index + 1), 0 = empty
};

}  // namespace

bool Solver::FitsGridSearch(const std::vector<BoardTile>& tiles) {
    if (tiles.empty() || tiles.size() > MaxGridCells) return false;
    double largest = 0;
    std::unordered_set<std::int64_t> centres;
    for (const BoardTile& tile : tiles) {
        if (!IsTileNumber(tile.number)) return false;
        for (float c : {tile.x, tile.z}) {
            if (!std::isfinite(c)) return false;
            const double doubled = static_cast<double>(c) * 2.0;
            if (doubled != std::floor(doubled)) return false;
            largest = std::max(largest, std::fabs(static_cast<double>(c)));
        }
        if (largest > 16384) return false;
        const auto ix = static_cast<std::int64_t>(tile.x * 2.0f);
        const auto iz = static_cast<std::int64_t>(tile.z * 2.0f);
        if (!centres.insert(CentreKey(ix, iz)).second) return false;
    }
    return (largest + 1.0) * static_cast<double>(tiles.size()) <= ExactSumBound;
}

SolveResult Solver::Solve(const std::vector<BoardTile>& tiles) const {
    if (tiles.empty()) return SolveResult{};  // a board without tiles never completes
    try {
        if (!options.keepTileOrder && FitsGridSearch(tiles)) return GridSearch(tiles, options).Run();
        return OrderedSearch(options).Run(tiles);
    } catch (const std::bad_alloc&) {
        // The system had less memory to give than the limit allows: the search stops like one that
        // reached its limit, its boards given back as the exception leaves it.
        SolveResult result;
        result.status = SolveStatus::LimitReached;
        result.limit = SolveLimit::SystemMemory;
        return result;
    }
}

}  // namespace crease
