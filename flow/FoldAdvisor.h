// What the solver says about the board in play, asked off the main thread: whether the board can
// still be won and, when it can, the next fold of a shortest win. The HUD asks every frame the
// board is at rest; an answer it does not have yet is worked out on a worker thread and picked up
// in a later frame, so the main thread never waits for a search. Answers are kept per board, so an
// undo back to a board seen before answers at once.
//
// The solver lives with the tools; whoever launches the game installs it (LaunchOptions::solve).
// Without one, every board answers "no answer", and the game plays on without hints.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/Direction.h"
#include "board/LevelFile.h"

namespace crease {

struct FoldAdvice {
    enum class Verdict {
        Winnable,  // `foldsLeft` folds still win it; the first is (x, z) towards `direction`
        DeadEnd,   // no sequence of folds reduces this board to one tile
        NoAnswer,  // the search gave up (its limit) or there is no solver: `problem` says which
    };
    Verdict verdict = Verdict::NoAnswer;
    int foldsLeft = 0;
    float x = 0;
    float z = 0;
    Direction direction = Direction::Up;
    std::string problem;
};

class FoldAdvisor {
  public:
    using Solve = std::function<FoldAdvice(const std::vector<BoardTile>&)>;

    // Installs the search (none removes it) and forgets every answer. Not while a search runs on an
    // earlier one: the worker finishes its board first.
    static void Install(Solve solve);
    static bool Installed();

    // The answer for this board when it is known; otherwise none, and the board is queued for the
    // worker (in place of a board queued earlier and not yet started). Never blocks on a search.
    static std::optional<FoldAdvice> Ask(const std::vector<BoardTile>& tiles);

    // Blocks until nothing is queued or being searched. For scripted runs only, whose frames are
    // virtual: they wait here so that a script sees the same answers in the same frame every run.
    static void WaitIdle();

    // Stops the worker (it finishes the board it searches) and forgets the search and the answers.
    static void Shutdown();

    // The key under which a board's answer is kept: the board's text, independent of tile order.
    static std::string Key(const std::vector<BoardTile>& tiles);
};

}  // namespace crease
