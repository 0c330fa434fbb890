// The fold board's rules without the engine: the connected-group search, the balance test, swipe
// classification, the four outcomes of a swipe, the merge and the undo history. The engine-driven
// board (Tile, TileCounter, Click, UndoMove) is checked against this model, and the solver plays by it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "board/Direction.h"
#include "board/LevelFile.h"

namespace crease {

// A merge of two 2048s has no doubled number to give: the new tile stays as the tile template made
// it, and the template's child text reads "2", which is the number the tile parses when it starts.
inline constexpr int TemplateTileNumber = 2;

// Distance between the centres of two adjacent tiles.
inline constexpr float TileSpacing = 1.0f;

// The game's approximate float equality:
// |b - a| < max(0.000001 * max(|a|, |b|), 8 * the smallest positive float).
bool ApproximatelyEqual(float a, float b);

// The direction of a swipe's screen delta (x right, y up), or none for a delta of length 0.00001 or
// less. Diagonals count as vertical.
std::optional<Direction> ClassifySwipe(float dx, float dy);

// The first tile, in list order, whose centre lies within half a spacing (exclusive) of the point on
// x and on z. The game asks the physics world with a small box at the point; on a unit grid that is
// exactly the tile of that cell.
std::optional<std::size_t> TileAtPoint(const std::vector<BoardTile>& tiles, float x, float z);

// The connected group of tile `start`, as indices into `tiles`, in the order the game's depth-first
// search appends them: neighbour points forward (+z), back (-z), left (-x), right (+x); equal number
// joins. The start tile is not put in first; it enters when a neighbour finds it again, so the first
// entry is its first matching neighbour, and a tile without one gets an empty group.
std::vector<std::size_t> ConnectedGroup(const std::vector<BoardTile>& tiles, std::size_t start);

struct Foldability {
    bool horizontallyFoldable = false;  // may fold across a line parallel to z (Left, Right)
    bool verticallyFoldable = false;    // may fold across a line parallel to x (Up, Down)
    float midX = 0;                     // the fold line's point: the group's mean x and z
    float midZ = 0;
};

// The balance test over a group's x and z, given in group order. It is computed in 32-bit floats in
// that order, as the game does, because the result of "mean is whole" can depend on rounding.
Foldability CheckFoldability(std::span<const float> xs, std::span<const float> zs);

// Up and Down are decided by the vertical flag, Left and Right by the horizontal one.
inline bool IsVertical(Direction direction) {
    return direction == Direction::Up || direction == Direction::Down;
}

// The side a swipe folds: the tiles on the side the swipe comes from; tiles on the line never fold.
bool OnFoldingSide(float x, float z, Direction direction, float midX, float midZ);

// Whether the group is one tile thick across the swipe: every world z (Up, Down) or x (Left, Right)
// within 0.01 of the first tile's.
bool FoldingInSingleTileDirection(const std::vector<BoardTile>& tiles, const std::vector<std::size_t>& group,
                                  Direction direction);

// Halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2), as the refusal's fold line is rounded.
float RoundHalfToEven(float value);

// The number a staying tile gets when a group of `selectedTileNum` folds: double for 2 to 1024, the
// template's number otherwise.
int DoubledNumber(int selectedTileNum);

enum class SwipeOutcome {
    Nothing,  // no tile, a group of fewer than two, or a delta that names no direction
    Ignored,  // the axis does not balance and the group is one tile thick across the swipe
    Refused,  // the axis does not balance: the tiles swing up and fall back, the board is unchanged
    Folded,   // the folding side disappears and every staying tile is replaced by a doubled one
};

const char* SwipeOutcomeName(SwipeOutcome outcome);

struct SwipeResult {
    SwipeOutcome outcome = SwipeOutcome::Nothing;
    std::optional<Direction> direction;  // the classified direction, when there was one
    int selectedTileNum = 0;             // the swiped tile's number
    std::vector<std::size_t> group;      // indices into the tiles before the swipe, in group order
    // As computed over the group; for a refusal the coordinate across the swipe is rounded to the
    // whole number the game moves the pivot to.
    Foldability foldability;
    // Tiles that swing, as indices into the tiles before the swipe, in group order: the folding side
    // of a fold or of a refusal. Empty when ignored.
    std::vector<std::size_t> swinging;
    std::vector<BoardTile> created;  // a fold's new tiles, in the order they were appended
};

// One swipe on a tile list in play order: the pure transition, with no history. `direction` none is
// a delta that matched no direction.
SwipeResult ApplySwipe(std::vector<BoardTile>& tiles, std::size_t tileIndex,
                       std::optional<Direction> direction);

// A board in play with its undo history, mirroring TileCounter's playableTiles, Click's numOfSwipes
// and UndoMove's recorded states.
class FoldBoard {
  public:
    explicit FoldBoard(const LevelDefinition& level);
    explicit FoldBoard(std::vector<BoardTile> tiles);

    // A swipe on the tile at `tileIndex` of Tiles() in a given direction, or with a screen delta.
    SwipeResult Swipe(std::size_t tileIndex, Direction direction);
    SwipeResult SwipeDelta(std::size_t tileIndex, float dx, float dy);

    // Back to the state before the last recorded fold; false (and nothing changes) when only the
    // initial state is recorded or the board is won.
    bool Undo();

    // The tiles in play, in playableTiles order.
    const std::vector<BoardTile>& Tiles() const { return playableTiles; }
    std::vector<std::size_t> Group(std::size_t tileIndex) const {
        return ConnectedGroup(playableTiles, tileIndex);
    }
    std::optional<std::size_t> TileAt(float x, float z) const { return TileAtPoint(playableTiles, x, z); }

    int NumOfSwipes() const { return numOfSwipes; }
    int NumOfSavedPos() const { return numOfSavedPos; }
    // Recorded states, oldest first; the last is the current board.
    const std::vector<std::vector<BoardTile>>& History() const { return history; }

    // The level is won when exactly one tile is left.
    bool Won() const { return playableTiles.size() == 1; }

  private:
    SwipeResult Record(SwipeResult result);

    std::vector<BoardTile> playableTiles;
    std::vector<std::vector<BoardTile>> history;
    int numOfSwipes = 0;
    int numOfSavedPos = 0;
};

}  // namespace crease
