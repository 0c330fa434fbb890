// Random boards and random moves (folds, refusals, one-row swipes, undo) played through the
// engine-driven board and through the rules model side by side: after every move both must hold
// the same tiles in the same order, the same counts and the same history. Boards of high numbers,
// large boards, the undo of a 2048 merge and an undo right after a win are all among them. The seed is
// printed; CREASE_BOARD_SEED=N replays a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <tuple>
#include <utility>

#include "board/BoardTestScene.h"
#include "board/FoldRules.h"

namespace crease::testing {
namespace {

std::uint32_t ReplaySeed() {
    if (const char* env = std::getenv("CREASE_BOARD_SEED"); env && *env)
        return static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10));
    return std::random_device{}();
}

// A board with holes, on whole or half coordinates, with few numbers so that groups of every shape
// arise: up to 5 x 5 cells of 2, 4 and 8, or of 512, 1024 and 2048 (whose merge gives the template's
// number), or a large board of 9 to 11 cells a side.
std::vector<BoardTile> RandomBoard(std::mt19937& rng, bool highNumbers, bool large) {
    std::uniform_int_distribution<int> size(large ? 9 : 1, large ? 11 : 5);
    const int columns = size(rng);
    const int rows = size(rng);
    const float x0 = static_cast<float>(std::uniform_int_distribution<int>(-4, 0)(rng)) +
                     (std::bernoulli_distribution(0.5)(rng) ? 0.5f : 0.0f);
    const float z0 = static_cast<float>(std::uniform_int_distribution<int>(0, 4)(rng)) +
                     (std::bernoulli_distribution(0.5)(rng) ? 0.5f : 0.0f);
    const int kinds = std::uniform_int_distribution<int>(1, 3)(rng);
    const int smallest = highNumbers ? 2048 >> (kinds - 1) : 2;
    std::vector<BoardTile> tiles;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (std::bernoulli_distribution(0.15)(rng)) continue;
            const int number = smallest << std::uniform_int_distribution<int>(0, kinds - 1)(rng);
            tiles.push_back({x0 + static_cast<float>(c), z0 - static_cast<float>(r), number});
        }
    }
    if (tiles.empty()) tiles.push_back({x0, z0, smallest});
    return tiles;
}

struct ReplayCounts {
    int folds = 0;
    int undos = 0;
    int undone2048Merges = 0;
    int undosOfAWin = 0;
};

// Plays up to `moves` random moves (the first ones may be given) on both boards, checking after each.
// A merge of 2048s is always followed by an undo, and so is a win, within the frame after it.
void Replay(std::mt19937& rng, const std::vector<BoardTile>& start, int moves, ReplayCounts& counts,
            const std::string& trialName, std::vector<std::pair<std::size_t, Direction>> given = {}) {
    BoardWorld board;
    board.Build(start);
    FoldBoard model(start);
    bool undoNext = false;
    for (int move = 0; move < moves && !::testing::Test::HasFailure(); ++move) {
        std::string what;
        if (undoNext || (given.empty() && std::bernoulli_distribution(0.2)(rng))) {
            what = model.Won() ? "undo of the win" : undoNext ? "undo of a 2048 merge" : "undo";
            const bool won = model.Won();
            const bool after2048 = undoNext && !won;
            undoNext = false;
            board.undo->Undo();
            if (model.Undo()) {
                ++counts.undos;
                if (after2048) ++counts.undone2048Merges;
            }
            if (won) ++counts.undosOfAWin;
        } else {
            std::size_t index = std::uniform_int_distribution<std::size_t>(0, model.Tiles().size() - 1)(rng);
            Direction direction = AllDirections[std::uniform_int_distribution<int>(0, 3)(rng)];
            if (!given.empty()) {
                std::tie(index, direction) = given.front();
                given.erase(given.begin());
            } else if (std::bernoulli_distribution(0.5)(rng)) {
                // Half of the swipes are folds where the board has one, so that boards get deep.
                std::vector<std::pair<std::size_t, Direction>> folding;
                for (std::size_t i = 0; i < model.Tiles().size(); ++i) {
                    for (Direction d : AllDirections) {
                        std::vector<BoardTile> copy = model.Tiles();
                        if (ApplySwipe(copy, i, d).outcome == SwipeOutcome::Folded) folding.push_back({i, d});
                    }
                }
                if (!folding.empty())
                    std::tie(index, direction) =
                        folding[std::uniform_int_distribution<std::size_t>(0, folding.size() - 1)(rng)];
            }
            const BoardTile t = model.Tiles()[index];
            what = "swipe " + FormatCoordinate(t.x) + "," + FormatCoordinate(t.z) + " " +
                   DirectionName(direction);
            board.Swipe(t.x, t.z, direction);
            const SwipeResult result = model.Swipe(index, direction);
            if (result.outcome == SwipeOutcome::Folded) {
                ++counts.folds;
                undoNext = result.selectedTileNum == 2048 || model.Won();
            }
        }
        board.Settle();
        SCOPED_TRACE(trialName + " move " + std::to_string(move) + ": " + what + " from " +
                     FormatBoard(start));
        ASSERT_EQ(board.Board(), model.Tiles());
        ASSERT_EQ(board.click->numOfSwipes, model.NumOfSwipes());
        ASSERT_EQ(board.undo->numOfSavedPos, model.NumOfSavedPos());
        ASSERT_EQ(board.undo->listOfPositions.size(), model.History().size());
        // A won board has nothing more to play once its undo has been refused.
        if (model.Won() && !undoNext) break;
    }
}

TEST(BoardReplay, TheEngineBoardAndTheRulesModelAgreeAfterEveryMove) {
    const std::uint32_t seed = ReplaySeed();
    std::cout << "board replay seed " << seed << " (CREASE_BOARD_SEED=" << seed << " replays it)\n";
    SCOPED_TRACE("CREASE_BOARD_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    ReplayCounts counts;
    // Two boards that surely meet the cases that matter: a merge of two 2048s, and a win.
    Replay(rng, {{-0.5f, 0, 2048}, {0.5f, 0, 2048}, {-0.5f, -1, 1024}, {0.5f, -1, 1024}, {3, 3, 8}}, 40,
           counts, "2048s", {{0, Direction::Right}});
    Replay(rng, {{-0.5f, 0, 2}, {0.5f, 0, 2}}, 5, counts, "pair", {{0, Direction::Left}});
    for (int trial = 0; trial < 24 && !::testing::Test::HasFailure(); ++trial)
        Replay(rng, RandomBoard(rng, trial % 3 == 1, trial % 6 == 5), 40, counts,
               "trial " + std::to_string(trial));
    // A run in which nothing folded would prove little.
    EXPECT_GT(counts.folds, 0);
    EXPECT_GT(counts.undone2048Merges, 0);
    EXPECT_GT(counts.undosOfAWin, 0);
    std::cout << "board replay: " << counts.folds << " folds, " << counts.undos << " undos, "
              << counts.undone2048Merges << " undone merges of 2048s, " << counts.undosOfAWin
              << " undos refused after a win\n";
}

}  // namespace
}  // namespace crease::testing
