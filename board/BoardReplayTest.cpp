// Random boards and random moves (folds, refusals, one-row swipes, undo) played through the
// engine-driven board and through the rules model side by side: after every move both must hold
// the same tiles in the same order, the same counts and the same history. The seed is printed;
// CREASE_BOARD_SEED=N replays a run.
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

// A board of up to 5 x 5 cells with holes, on whole or half coordinates, with few numbers so that
// groups of every shape arise.
std::vector<BoardTile> RandomBoard(std::mt19937& rng) {
    std::uniform_int_distribution<int> size(1, 5);
    const int columns = size(rng);
    const int rows = size(rng);
    const float x0 = static_cast<float>(std::uniform_int_distribution<int>(-4, 0)(rng)) +
                     (std::bernoulli_distribution(0.5)(rng) ? 0.5f : 0.0f);
    const float z0 = static_cast<float>(std::uniform_int_distribution<int>(0, 4)(rng)) +
                     (std::bernoulli_distribution(0.5)(rng) ? 0.5f : 0.0f);
    const int kinds = std::uniform_int_distribution<int>(1, 3)(rng);
    std::vector<BoardTile> tiles;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (std::bernoulli_distribution(0.15)(rng)) continue;
            const int number = 2 << std::uniform_int_distribution<int>(0, kinds - 1)(rng);
            tiles.push_back({x0 + static_cast<float>(c), z0 - static_cast<float>(r), number});
        }
    }
    if (tiles.empty()) tiles.push_back({x0, z0, 2});
    return tiles;
}

TEST(BoardReplay, TheEngineBoardAndTheRulesModelAgreeAfterEveryMove) {
    const std::uint32_t seed = ReplaySeed();
    std::cout << "board replay seed " << seed << " (CREASE_BOARD_SEED=" << seed << " replays it)\n";
    SCOPED_TRACE("CREASE_BOARD_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    int folds = 0;
    int undos = 0;
    for (int trial = 0; trial < 20; ++trial) {
        const std::vector<BoardTile> start = RandomBoard(rng);
        BoardWorld board;
        board.Build(start);
        FoldBoard model(start);
        for (int move = 0; move < 40 && !::testing::Test::HasFailure(); ++move) {
            std::string what;
            if (std::bernoulli_distribution(0.2)(rng)) {
                what = "undo";
                board.undo->Undo();
                if (model.Undo()) ++undos;
            } else {
                std::size_t index =
                    std::uniform_int_distribution<std::size_t>(0, model.Tiles().size() - 1)(rng);
                Direction direction = AllDirections[std::uniform_int_distribution<int>(0, 3)(rng)];
                // Half of the swipes are folds where the board has one, so that boards get deep.
                if (std::bernoulli_distribution(0.5)(rng)) {
                    std::vector<std::pair<std::size_t, Direction>> folding;
                    for (std::size_t i = 0; i < model.Tiles().size(); ++i) {
                        for (Direction d : AllDirections) {
                            std::vector<BoardTile> copy = model.Tiles();
                            if (ApplySwipe(copy, i, d).outcome == SwipeOutcome::Folded)
                                folding.push_back({i, d});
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
                if (model.Swipe(index, direction).outcome == SwipeOutcome::Folded) ++folds;
            }
            board.Settle();
            SCOPED_TRACE("trial " + std::to_string(trial) + " move " + std::to_string(move) + ": " + what +
                         " from " + FormatBoard(start));
            ASSERT_EQ(board.Board(), model.Tiles());
            ASSERT_EQ(board.click->numOfSwipes, model.NumOfSwipes());
            ASSERT_EQ(board.undo->numOfSavedPos, model.NumOfSavedPos());
            ASSERT_EQ(board.undo->listOfPositions.size(), model.History().size());
        }
    }
    // A run in which nothing folded would prove little.
    EXPECT_GT(folds, 0);
    std::cout << "board replay: " << folds << " folds, " << undos << " undos\n";
}

}  // namespace
}  // namespace crease::testing
