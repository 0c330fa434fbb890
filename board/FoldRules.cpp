// The fold board's rules as plain functions over a tile list, and the board with its undo history.
// Every float step is done in 32-bit floats and in the game's order, so that the model and the
// engine-driven board agree bit for bit, not only on friendly grids.
#include "board/FoldRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace crease {

namespace {

struct Point {
    float x;
    float z;
};

// The neighbour points in the order the search visits them: forward (+z), back (-z), left (-x),
// right (+x). They are p + spacing * unit vector, which in floats is just one addition per point.
Point NeighbourPoint(const BoardTile& tile, int which) {
    switch (which) {
        case 0:
            return {tile.x, tile.z + TileSpacing};
        case 1:
            return {tile.x, tile.z - TileSpacing};
        case 2:
            return {tile.x - TileSpacing, tile.z};
        default:
            return {tile.x + TileSpacing, tile.z};
    }
}

// The two halves of a group across a candidate fold line: list A below the line, list B on or above.
struct HalfSums {
    float sumBelow = 0;
    float sumAbove = 0;
    std::size_t countBelow = 0;
    std::size_t countAbove = 0;

    void Add(bool below, float value) {
        if (below) {
            sumBelow += value;
            ++countBelow;
        } else {
            sumAbove += value;
            ++countAbove;
        }
    }

    bool Balanced() const {
        return countBelow > 0 && countAbove > 0 &&
               ApproximatelyEqual(sumBelow / static_cast<float>(countBelow),
                                  sumAbove / static_cast<float>(countAbove));
    }
};

}  // namespace

bool ApproximatelyEqual(float a, float b) {
    float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                               8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

std::optional<Direction> ClassifySwipe(float dx, float dy) {
    // Normalised first, as the game does: the comparison below runs on the normalised components,
    // and a delta too short to normalise is the zero vector, which names no direction.
    float length = std::sqrt(dx * dx + dy * dy);
    float nx = 0;
    float ny = 0;
    if (length > 0.00001f) {
        nx = dx / length;
        ny = dy / length;
    }
    if (std::fabs(nx) > std::fabs(ny)) {
        if (nx > 0) return Direction::Right;
        if (nx < 0) return Direction::Left;
    } else {
        if (ny > 0) return Direction::Up;
        if (ny < 0) return Direction::Down;
    }
    return std::nullopt;
}

std::optional<std::size_t> TileAtPoint(const std::vector<BoardTile>& tiles, float x, float z) {
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (std::fabs(tiles[i].x - x) < 0.5f * TileSpacing && std::fabs(tiles[i].z - z) < 0.5f * TileSpacing)
            return i;
    }
    return std::nullopt;
}

std::vector<std::size_t> ConnectedGroup(const std::vector<BoardTile>& tiles, std::size_t start) {
    std::vector<std::size_t> group;
    if (start >= tiles.size()) return group;
    std::vector<char> inGroup(tiles.size(), 0);
    // The game recurses into each new tile before trying the next point of the tile that found it;
    // this explicit stack keeps that order without letting a large board exhaust the call stack.
    struct Frame {
        std::size_t tile;
        int nextPoint;
    };
    std::vector<Frame> stack{{start, 0}};
    while (!stack.empty()) {
        if (stack.back().nextPoint == 4) {
            stack.pop_back();
            continue;
        }
        const std::size_t current = stack.back().tile;
        const Point point = NeighbourPoint(tiles[current], stack.back().nextPoint++);
        std::optional<std::size_t> found = TileAtPoint(tiles, point.x, point.z);
        if (!found || tiles[*found].number != tiles[current].number || inGroup[*found]) continue;
        inGroup[*found] = 1;
        group.push_back(*found);
        stack.push_back({*found, 0});
    }
    return group;
}

Foldability CheckFoldability(std::span<const float> xs, std::span<const float> zs) {
    Foldability result;
    const std::size_t count = std::min(xs.size(), zs.size());
    if (count == 0) return result;
    float sumX = 0;
    float sumZ = 0;
    for (std::size_t i = 0; i < count; ++i) sumX += xs[i];
    for (std::size_t i = 0; i < count; ++i) sumZ += zs[i];
    const float mx = sumX / static_cast<float>(count);
    const float mz = sumZ / static_cast<float>(count);

    // The halves' means are sums in group order divided by counts; summing while splitting adds the
    // same values in the same order as building the two lists first would.
    if (std::fmod(mx, 1.0f) == 0.0f) {
        HalfSums halves;
        for (std::size_t i = 0; i < count; ++i) halves.Add(xs[i] < mx, zs[i]);
        if (halves.Balanced()) result.horizontallyFoldable = true;
    }
    if (std::fmod(mz, 1.0f) == 0.0f) {
        HalfSums halves;
        for (std::size_t i = 0; i < count; ++i) halves.Add(zs[i] < mz, xs[i]);
        if (halves.Balanced()) result.verticallyFoldable = true;
    }
    result.midX = mx;
    result.midZ = mz;
    return result;
}

bool OnFoldingSide(float x, float z, Direction direction, float midX, float midZ) {
    switch (direction) {
        case Direction::Up:
            return z < midZ;
        case Direction::Down:
            return z > midZ;
        case Direction::Left:
            return x > midX;
        case Direction::Right:
            return x < midX;
    }
    return false;
}

bool FoldingInSingleTileDirection(const std::vector<BoardTile>& tiles, const std::vector<std::size_t>& group,
                                  Direction direction) {
    if (group.empty()) return true;
    const BoardTile& first = tiles[group[0]];
    for (std::size_t index : group) {
        float offset = IsVertical(direction) ? tiles[index].z - first.z : tiles[index].x - first.x;
        if (std::fabs(offset) > 0.01f) return false;
    }
    return true;
}

float RoundHalfToEven(float value) {
    if (std::fabs(value - std::trunc(value)) == 0.5f) return 2.0f * std::round(value / 2.0f);
    return std::round(value);
}

int DoubledNumber(int selectedTileNum) {
    for (int n = 2; n <= 1024; n *= 2)
        if (selectedTileNum == n) return 2 * n;
    return TemplateTileNumber;
}

const char* SwipeOutcomeName(SwipeOutcome outcome) {
    switch (outcome) {
        case SwipeOutcome::Nothing:
            return "nothing";
        case SwipeOutcome::Ignored:
            return "ignored";
        case SwipeOutcome::Refused:
            return "refused";
        case SwipeOutcome::Folded:
            return "folded";
    }
    return "?";
}

SwipeResult ApplySwipe(std::vector<BoardTile>& tiles, std::size_t tileIndex,
                       std::optional<Direction> direction) {
    SwipeResult result;
    if (tileIndex >= tiles.size()) return result;
    result.selectedTileNum = tiles[tileIndex].number;
    result.group = ConnectedGroup(tiles, tileIndex);
    if (result.group.size() < 2) return result;

    std::vector<float> xs;
    std::vector<float> zs;
    for (std::size_t index : result.group) {
        xs.push_back(tiles[index].x);
        zs.push_back(tiles[index].z);
    }
    result.foldability = CheckFoldability(xs, zs);
    if (!direction) return result;
    result.direction = direction;
    Foldability& fold = result.foldability;

    const bool axisFlag = IsVertical(*direction) ? fold.verticallyFoldable : fold.horizontallyFoldable;
    if (!axisFlag) {
        if (FoldingInSingleTileDirection(tiles, result.group, *direction)) {
            result.outcome = SwipeOutcome::Ignored;
            return result;
        }
        result.outcome = SwipeOutcome::Refused;
        if (IsVertical(*direction))
            fold.midZ = RoundHalfToEven(fold.midZ);
        else
            fold.midX = RoundHalfToEven(fold.midX);
        for (std::size_t index : result.group)
            if (OnFoldingSide(tiles[index].x, tiles[index].z, *direction, fold.midX, fold.midZ))
                result.swinging.push_back(index);
        return result;
    }

    result.outcome = SwipeOutcome::Folded;
    const int newNumber = DoubledNumber(result.selectedTileNum);
    std::vector<char> inGroup(tiles.size(), 0);
    for (std::size_t index : result.group) {
        inGroup[index] = 1;
        if (OnFoldingSide(tiles[index].x, tiles[index].z, *direction, fold.midX, fold.midZ))
            result.swinging.push_back(index);
        else
            result.created.push_back({tiles[index].x, tiles[index].z, newNumber});
    }
    // The whole group leaves the list, keeping the order of the others; the new tiles register after
    // them, in the order of the staying positions.
    std::vector<BoardTile> next;
    next.reserve(tiles.size() - result.group.size() + result.created.size());
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (!inGroup[i]) next.push_back(tiles[i]);
    next.insert(next.end(), result.created.begin(), result.created.end());
    tiles = std::move(next);
    return result;
}

FoldBoard::FoldBoard(const LevelDefinition& level) : FoldBoard(level.tiles) {}

FoldBoard::FoldBoard(std::vector<BoardTile> tiles) : playableTiles(std::move(tiles)) {
    history.push_back(playableTiles);
}

SwipeResult FoldBoard::Swipe(std::size_t tileIndex, Direction direction) {
    return Record(ApplySwipe(playableTiles, tileIndex, direction));
}

SwipeResult FoldBoard::SwipeDelta(std::size_t tileIndex, float dx, float dy) {
    return Record(ApplySwipe(playableTiles, tileIndex, ClassifySwipe(dx, dy)));
}

SwipeResult FoldBoard::Record(SwipeResult result) {
    if (result.outcome == SwipeOutcome::Folded) ++numOfSwipes;
    // The history watches the swipe count rather than the swipe, as the game's late-frame check does:
    // after an undo the two counts stay equal, so only the next fold is recorded.
    if (numOfSavedPos != numOfSwipes) {
        history.push_back(playableTiles);
        ++numOfSavedPos;
    }
    return result;
}

bool FoldBoard::Undo() {
    // A won board stays won, as in the game: the win is counted as soon as one tile is left.
    if (history.size() < 2 || Won()) return false;
    playableTiles = history[history.size() - 2];
    history.pop_back();
    return true;
}

}  // namespace crease
