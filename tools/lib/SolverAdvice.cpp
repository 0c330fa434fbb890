// The solver's answer, as advice.
#include "tools/lib/SolverAdvice.h"

#include <string>

#include "tools/lib/Solver.h"

namespace crease {

// Wraps the solver as a callback that captures nothing but the board limit, so one search hands
// nothing on to the next. Boards of no tile or one tile are answered without a search. For the
// others the search status becomes the verdict, and the first step of the shortest solution
// becomes the hint: a board solved in three folds gives foldsLeft 3 and the tile and direction of
// fold one.
FoldAdvisor::Solve SolverAdvice(std::uint64_t maxStates) {
    return [maxStates](const std::vector<BoardTile>& tiles) {
        FoldAdvice advice;
        if (tiles.size() <= 1) {
            // Won already (or nothing to win): nothing is left to fold.
            advice.verdict = tiles.empty() ? FoldAdvice::Verdict::NoAnswer : FoldAdvice::Verdict::Winnable;
            if (tiles.empty()) advice.problem = "the board has no tiles";
            return advice;
        }
        SolverOptions options;
        options.maxStates = maxStates;
        const SolveResult result = Solver(options).Solve(tiles);
        switch (result.status) {
            case SolveStatus::Solved:
                advice.verdict = FoldAdvice::Verdict::Winnable;
                advice.foldsLeft = static_cast<int>(result.steps.size());
                // front() on an empty vector is undefined, so a solution without steps leaves the
                // hint fields at their defaults.
                if (!result.steps.empty()) {
                    advice.x = result.steps.front().x;
                    advice.z = result.steps.front().z;
                    advice.direction = result.steps.front().direction;
                }
                break;
            case SolveStatus::Unsolvable:
                advice.verdict = FoldAdvice::Verdict::DeadEnd;
                break;
            case SolveStatus::LimitReached:
                advice.verdict = FoldAdvice::Verdict::NoAnswer;
                advice.problem = "the search reached its limit of " + std::to_string(maxStates) + " boards";
                break;
        }
        return advice;
    };
}

}  // namespace crease
