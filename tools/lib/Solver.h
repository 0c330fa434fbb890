// The level solver: the smallest number of folds that reduces a board to one tile, searched breadth
// first under the fold board's own rules (refusals and one-row swipes change nothing and are no
// moves; undo is never a move).
#pragma once

#include <cstdint>
#include <vector>

#include "board/Direction.h"
#include "board/LevelFile.h"

namespace crease {

// One fold of a solution: swipe the tile centred at (x, z) towards `direction`. The tile belongs to
// the group that folds, and a swipe starting on a tile's centre selects that tile in the game.
struct SolveStep {
    float x = 0;
    float z = 0;
    Direction direction = Direction::Up;
};

enum class SolveStatus { Solved, Unsolvable, LimitReached };

// Which limit stopped a search (LimitReached). `SystemMemory`: the system refused memory within the
// search's own limit.
enum class SolveLimit { None, States, Memory, Time, SystemMemory };

struct SolveResult {
    SolveStatus status = SolveStatus::Unsolvable;
    SolveLimit limit = SolveLimit::None;
    std::vector<SolveStep> steps;  // a shortest solution when solved; empty otherwise
    std::uint64_t states = 0;      // distinct boards the search stored, the start included
    std::uint64_t peakBytes = 0;   // the most the search's stored boards and index held at once
    bool gridSearch = false;       // whether the compact grid search ran (see Solver::FitsGridSearch)
};

struct SolverOptions {
    // The search gives up (LimitReached) rather than go past any of these. A board a level file
    // can hold (64 x 64 cells) can have far more distinct boards than any machine holds, so each
    // limit is needed: the number of boards, the memory they take, and the time.
    //
    // Distinct boards stored; ten million boards of 25 cells take about a third of a gigabyte.
    std::uint64_t maxStates = 10'000'000;
    // Bytes the stored boards and their index may take, every block counted while it is held (a
    // growing table's old and new blocks both). Scratch space for one board is not counted.
    std::uint64_t maxMemoryBytes = std::uint64_t{1} << 30;
    // Seconds of wall-clock time one search may take.
    double maxSeconds = 60.0;
    // Search over tile lists in play order even where the compact grid search would be exact; the
    // two searches are checked against each other with this.
    bool keepTileOrder = false;
    // Test islands on a 64-bit image of the board where it fits; off, every board takes the slower
    // cell-list test. The two are checked against each other with this.
    bool boardImage = true;
};

class Solver {
  public:
    explicit Solver(SolverOptions solverOptions = {}) : options(solverOptions) {}

    SolveResult Solve(const std::vector<BoardTile>& tiles) const;

    // Whether the board suits the compact search: distinct centres on a half-unit grid, small enough
    // that every float sum of coordinates is exact, numbers that are tile numbers (2 to 2048).
    static bool FitsGridSearch(const std::vector<BoardTile>& tiles);

  private:
    SolverOptions options;
};

}  // namespace crease
