// The solver: known minima, unsolvable boards, the two searches against each other, and random boards
// checked against a plain breadth-first search over the rules model.
#include "tools/lib/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>

#include "board/FoldRules.h"

namespace crease {
namespace {

std::vector<BoardTile> Parse(const std::string& text) {
    LevelParseResult parsed = ParseLevel(text, "test");
    EXPECT_TRUE(parsed.Ok()) << parsed.error;
    return parsed.Ok() ? parsed.level->tiles : std::vector<BoardTile>{};
}

// Plays the steps on the rules model; every step must fold the group of a tile centred where the
// step says, and the board must end with one tile.
::testing::AssertionResult Replays(const std::vector<BoardTile>& tiles, const std::vector<SolveStep>& steps) {
    FoldBoard board(tiles);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::optional<std::size_t> index = board.TileAt(steps[i].x, steps[i].z);
        if (!index || board.Tiles()[*index].x != steps[i].x || board.Tiles()[*index].z != steps[i].z)
            return ::testing::AssertionFailure() << "step " << i << ": no tile centred at " << steps[i].x
                                                 << "," << steps[i].z << " on " << FormatBoard(board.Tiles());
        SwipeResult result = board.Swipe(*index, steps[i].direction);
        if (result.outcome != SwipeOutcome::Folded)
            return ::testing::AssertionFailure()
                   << "step " << i << " did not fold: " << SwipeOutcomeName(result.outcome);
    }
    if (!board.Won()) return ::testing::AssertionFailure() << "ends on " << FormatBoard(board.Tiles());
    return ::testing::AssertionSuccess();
}

// The shortest number of folds by breadth-first search over FoldBoard itself: every tile, every
// direction, boards compared in play order. No pruning, no canonical form; slow and obviously right.
int ReferenceMinimum(const std::vector<BoardTile>& start) {
    auto key = [](const std::vector<BoardTile>& tiles) {
        std::string k;
        for (const BoardTile& t : tiles)
            k += FormatCoordinate(t.x) + "," + FormatCoordinate(t.z) + "=" + std::to_string(t.number) + " ";
        return k;
    };
    std::map<std::string, int> depth{{key(start), 0}};
    std::deque<std::vector<BoardTile>> queue{start};
    while (!queue.empty()) {
        std::vector<BoardTile> tiles = queue.front();
        queue.pop_front();
        const int d = depth[key(tiles)];
        if (tiles.size() == 1) return d;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            for (Direction direction : AllDirections) {
                FoldBoard board(tiles);
                if (board.Swipe(i, direction).outcome != SwipeOutcome::Folded) continue;
                if (depth.emplace(key(board.Tiles()), d + 1).second) queue.push_back(board.Tiles());
            }
        }
    }
    return -1;
}

struct KnownCase {
    const char* name;
    const char* level;
    int folds;  // -1: unsolvable
};

class SolverKnown : public testing::TestWithParam<KnownCase> {};

TEST_P(SolverKnown, FindsTheMinimumAndAReplayableSolution) {
    const std::vector<BoardTile> tiles = Parse(GetParam().level);
    ASSERT_EQ(ReferenceMinimum(tiles), GetParam().folds) << "the table itself is wrong";
    for (bool keepTileOrder : {false, true}) {
        SCOPED_TRACE(keepTileOrder ? "ordered search" : "grid search");
        SolverOptions options;
        options.keepTileOrder = keepTileOrder;
        SolveResult result = Solver(options).Solve(tiles);
        EXPECT_EQ(result.gridSearch, !keepTileOrder);
        EXPECT_GE(result.states, 1u);
        if (GetParam().folds < 0) {
            EXPECT_EQ(result.status, SolveStatus::Unsolvable);
            EXPECT_TRUE(result.steps.empty());
        } else {
            ASSERT_EQ(result.status, SolveStatus::Solved);
            EXPECT_EQ(static_cast<int>(result.steps.size()), GetParam().folds);
            EXPECT_TRUE(Replays(tiles, result.steps));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolverKnown,
    testing::Values(KnownCase{"OneTile", "2048", 0}, KnownCase{"TwoTwos", "2 2", 1},
                    KnownCase{"SquareOfEights", "8 8\n8 8", 2}, KnownCase{"RowOfFour", "2 2 2 2", 2},
                    KnownCase{"FourByFour", "2 2 2 2\n2 2 2 2\n2 2 2 2\n2 2 2 2", 4},
                    // Each fold makes the pair for the next: 2s, then 4s, then 8s.
                    KnownCase{"Cascade", "4 2\n8 2", 3},
                    // Three rows put the 2 x 2 of 4s it makes on whole z: stuck.
                    KnownCase{"SquareOnWholeRows", "4 4\n2 2\n2 2", -1},
                    // Whole coordinates: the second fold's pair has mean 0.5 or 1.5.
                    KnownCase{"RowOfThree", "origin 0 0\n4 4 4", -1}, KnownCase{"RowOfFive", "2 2 2 2 2", -1},
                    KnownCase{"NoEqualNeighbours", "2 4\n4 2", -1},
                    // Either fold leaves two different numbers side by side.
                    KnownCase{"FoursOverTwos", "4 4\n2 2", -1},
                    // Two islands never join.
                    KnownCase{"TwoIslands", "2 2 . 2 2", -1},
                    // 2048s merge into the template's 2, which then pairs with the other 2.
                    KnownCase{"TemplateTilePairsUp", "2048 2048\n. 2", 2}),
    [](const testing::TestParamInfo<KnownCase>& param) { return std::string(param.param.name); });

TEST(Solver, UsesTheGridSearchOnlyWhereItIsExact) {
    EXPECT_TRUE(Solver::FitsGridSearch(Parse("2 2\n2 2")));
    EXPECT_TRUE(Solver::FitsGridSearch(Parse("origin 100 -7.5\n2 2")));
    EXPECT_FALSE(Solver::FitsGridSearch(Parse("origin 0.25 0\n2 2")));
    EXPECT_FALSE(Solver::FitsGridSearch(Parse("origin 100000 0\n2 2")));
    EXPECT_FALSE(Solver::FitsGridSearch({{0, 0, 2}, {0, 0, 2}}));  // two tiles on one centre
    EXPECT_FALSE(Solver::FitsGridSearch({{0, 0, 3}, {1, 0, 3}}));  // not tile numbers
    EXPECT_FALSE(Solver::FitsGridSearch({}));
}

TEST(Solver, SolvesBoardsOffTheHalfUnitGridByTheRulesThemselves) {
    // Shifted by a quarter, a group's mean x is whole only for some shapes of four, eight, ...
    // tiles; float sums are no longer exact, so the general search runs and must agree with the
    // plain one.
    const char* levels[] = {
        "origin 0.25 1\n. 2\n2 2\n. 2",               // Left folds the column onto the stem: one fold
        "origin 0.25 1\n. 2 .\n2 2 2\n. 2 .\n. 2 .",  // a cross with a longer foot
        "origin 0.1 0.3\n2 2\n2 2",                   // a square on tenths: no mean is whole
        "origin 0.25 0\n2 2 2 2\n2 2 2 2",
    };
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        const std::vector<BoardTile> tiles = Parse(level);
        SolveResult result = Solver().Solve(tiles);
        EXPECT_FALSE(result.gridSearch);
        const int expected = ReferenceMinimum(tiles);
        if (expected < 0) {
            EXPECT_EQ(result.status, SolveStatus::Unsolvable);
        } else {
            ASSERT_EQ(result.status, SolveStatus::Solved);
            EXPECT_EQ(static_cast<int>(result.steps.size()), expected);
            EXPECT_TRUE(Replays(tiles, result.steps));
        }
    }
    EXPECT_EQ(ReferenceMinimum(Parse(levels[0])), 1);
}

TEST(Solver, SolvesBoardsTooWideForTheBoardImage) {
    std::string row;
    for (int i = 0; i < 64; ++i) row += "2 ";
    const std::vector<BoardTile> tiles = Parse(row);
    SolveResult result = Solver().Solve(tiles);
    ASSERT_EQ(result.status, SolveStatus::Solved);
    EXPECT_EQ(result.steps.size(), 6u);  // 64, 32, ..., 1
    EXPECT_TRUE(Replays(tiles, result.steps));
}

TEST(Solver, GivesUpAtTheStateLimit) {
    SolverOptions options;
    options.maxStates = 2;
    for (bool keepTileOrder : {false, true}) {
        options.keepTileOrder = keepTileOrder;
        SolveResult result = Solver(options).Solve(Parse("2 2 2 2\n2 2 2 2\n2 2 2 2\n2 2 2 2"));
        EXPECT_EQ(result.status, SolveStatus::LimitReached);
        EXPECT_EQ(result.limit, SolveLimit::States);
        EXPECT_EQ(result.states, 2u);
        EXPECT_TRUE(result.steps.empty());
    }
}

// The largest board a level file holds, of 2s and 4s from a fixed seed: far more distinct boards
// than any limit lets the search store.
std::string LargestMixedBoard(const char* origin) {
    std::mt19937 random(5);
    std::string text = std::string(origin) + "\n";
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 64; ++c) text += random() % 3 == 0 ? "4 " : "2 ";
        text += "\n";
    }
    return text;
}

TEST(Solver, StaysWithinItsMemoryLimitOnEveryBoardAFileHolds) {
    struct Case {
        const char* name;
        std::string text;
        std::uint64_t limit;
        bool grid;
    };
    // Far from the origin float sums are not exact, so the search goes by the rules' own order of
    // tiles. Half-unit origins put the centre lines of pairs on whole numbers: pairs fold.
    const Case cases[] = {
        {"64 x 64 near the origin", LargestMixedBoard("# centred"), 4u << 20, true},
        {"the last shipped level far out",
         "origin -6.5 -100000\n2 2 4 4 2 2\n. 8 8 8 8 .\n. . 8 8 . .\n. . 8 8 . .\n. 8 8 8 8 .\n2 2 4 4 2 "
         "2\n",
         1u << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolverOptions options;
        options.maxMemoryBytes = c.limit;
        const SolveResult result = Solver(options).Solve(Parse(c.text));
        EXPECT_EQ(result.status, SolveStatus::LimitReached);
        EXPECT_EQ(result.limit, SolveLimit::Memory);
        EXPECT_EQ(result.gridSearch, c.grid);
        EXPECT_GT(result.states, 1u);
        EXPECT_LE(result.peakBytes, c.limit);
        // Most of the limit was used before the search gave up.
        EXPECT_GE(result.peakBytes, c.limit / 4);
    }
    // A limit too small for the first board stops before anything is stored.
    SolverOptions tiny;
    tiny.maxMemoryBytes = 100;
    const SolveResult none = Solver(tiny).Solve(Parse("2 2"));
    EXPECT_EQ(none.limit, SolveLimit::Memory);
    EXPECT_EQ(none.states, 0u);
}

TEST(Solver, StopsAtItsTimeLimit) {
    SolverOptions options;
    options.maxSeconds = 0.02;
    for (const char* origin : {"# centred", "origin 99999.5 -99999.5"}) {
        SCOPED_TRACE(origin);
        const SolveResult result = Solver(options).Solve(Parse(LargestMixedBoard(origin)));
        EXPECT_EQ(result.status, SolveStatus::LimitReached);
        EXPECT_EQ(result.limit, SolveLimit::Time);
        EXPECT_TRUE(result.steps.empty());
    }
}

TEST(Solver, ABoardWithoutTilesIsUnsolvable) {
    EXPECT_EQ(Solver().Solve({}).status, SolveStatus::Unsolvable);
}

// A board that is solvable by construction: one tile, then folds undone. Undoing a fold halves the
// numbers of a whole group and mirrors it across a whole-number line into empty cells, keeping
// the mirrored group a group of its own. Coordinates are kept doubled, so that they stay exact.
std::vector<BoardTile> UnfoldedBoard(std::mt19937& random, int folds, std::size_t maxTiles) {
    using Cell = std::pair<int, int>;
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::map<Cell, int> board{{{1, 1}, 8 << below(4)}};
    const int steps[4][2] = {{0, 2}, {0, -2}, {-2, 0}, {2, 0}};
    auto groupOf = [&](const std::map<Cell, int>& b, Cell start) {
        std::set<Cell> group{start};
        std::vector<Cell> todo{start};
        while (!todo.empty()) {
            Cell c = todo.back();
            todo.pop_back();
            for (const auto& step : steps) {
                Cell next{c.first + step[0], c.second + step[1]};
                auto found = b.find(next);
                if (found != b.end() && found->second == b.at(start) && group.insert(next).second)
                    todo.push_back(next);
            }
        }
        return group;
    };
    for (int fold = 0; fold < folds; ++fold) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            auto it = board.begin();
            std::advance(it, below(static_cast<int>(board.size())));
            const Cell start = it->first;
            const int number = it->second;
            if (number < 4) continue;
            const std::set<Cell> group = groupOf(board, start);
            const bool acrossX = below(2) == 0;
            const bool keepAbove = below(2) == 0;  // the staying tiles lie above the line
            int line = keepAbove ? 1 << 30 : -(1 << 30);
            for (const Cell& c : group) {
                const int v = acrossX ? c.first : c.second;
                line = keepAbove ? std::min(line, v) : std::max(line, v);
            }
            // A whole-number line (even in doubled units) strictly beside the group, sometimes a
            // unit farther away.
            line += keepAbove ? -1 : 1;
            if (line % 2 != 0) line += keepAbove ? -1 : 1;
            line += (keepAbove ? -2 : 2) * below(2);
            std::map<Cell, int> next = board;
            bool free = true;
            for (const Cell& c : group) {
                Cell mirrored =
                    acrossX ? Cell{2 * line - c.first, c.second} : Cell{c.first, 2 * line - c.second};
                if (board.count(mirrored)) free = false;
                next[c] = number / 2;
                next[mirrored] = number / 2;
            }
            if (!free || next.size() > maxTiles || groupOf(next, start).size() != 2 * group.size()) continue;
            board = std::move(next);
            break;
        }
    }
    std::vector<BoardTile> tiles;
    for (const auto& [cell, number] : board)
        tiles.push_back({static_cast<float>(cell.first) / 2, static_cast<float>(cell.second) / 2, number});
    std::shuffle(tiles.begin(), tiles.end(), random);  // the play order must not matter
    return tiles;
}

std::uint32_t TestSeed() {
    if (const char* text = std::getenv("CREASE_TEST_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    return std::random_device{}();
}

TEST(SolverRandom, MatchesAPlainSearchAndEverySolutionReplays) {
    const std::uint32_t seed = TestSeed();
    std::cout << "[ seed     ] CREASE_TEST_SEED=" << seed << "\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    auto below = [&](std::uint32_t n) { return static_cast<int>(random() % n); };
    int solvable = 0;
    int deep = 0;
    const int rounds = 600;
    for (int round = 0; round < rounds; ++round) {
        // Mostly one number, so that groups are large and many boards solvable; a few holes; whole
        // or half-whole origins; up to 4 x 4.
        const int width = 1 + below(4);
        const int height = 1 + below(4);
        const int otherNumbers = below(4);  // out of 10 cells, how many are not 2
        std::string text = below(2) ? "origin 0 0\n" : "";
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                const int roll = below(10);
                text += roll == 0 ? ". " : roll > otherNumbers ? "2 " : below(2) ? "4 " : "8 ";
            }
            text += "\n";
        }
        LevelParseResult parsed = ParseLevel(text, "random");
        if (!parsed.Ok()) continue;  // all holes
        const std::vector<BoardTile>& tiles = parsed.level->tiles;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ":\n" + text);
        const int expected = ReferenceMinimum(tiles);
        for (bool boardImage : {true, false}) {
            SCOPED_TRACE(boardImage ? "with the board image" : "without the board image");
            SolverOptions options;
            options.boardImage = boardImage;
            SolveResult result = Solver(options).Solve(tiles);
            ASSERT_TRUE(result.gridSearch);
            if (expected < 0) {
                ASSERT_EQ(result.status, SolveStatus::Unsolvable);
            } else {
                ASSERT_EQ(result.status, SolveStatus::Solved);
                ASSERT_EQ(static_cast<int>(result.steps.size()), expected);
                ASSERT_TRUE(Replays(tiles, result.steps));
            }
        }
        if (expected >= 0) {
            ++solvable;
            deep += expected >= 3;
        }
    }
    // The generator must keep producing boards worth solving, or this test checks nothing.
    EXPECT_GE(solvable, rounds / 20);
    EXPECT_GE(deep, 1);
    std::cout << "[ boards   ] " << solvable << " of " << rounds << " solvable, " << deep
              << " in 3 folds or more\n";
}

TEST(SolverRandom, SolvesUnfoldedBoardsInAsFewFoldsAsThePlainSearch) {
    const std::uint32_t seed = TestSeed();
    std::cout << "[ seed     ] CREASE_TEST_SEED=" << seed << "\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    int deepest = 0;
    for (int round = 0; round < 150; ++round) {
        const int folds = 1 + static_cast<int>(random() % 5);
        const std::vector<BoardTile> tiles = UnfoldedBoard(random, folds, 16);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": " +
                     FormatBoard(tiles));
        const int expected = ReferenceMinimum(tiles);
        ASSERT_GE(expected, 0);
        ASSERT_LE(expected, folds);
        SolveResult result = Solver().Solve(tiles);
        ASSERT_EQ(result.status, SolveStatus::Solved);
        ASSERT_EQ(static_cast<int>(result.steps.size()), expected);
        ASSERT_TRUE(Replays(tiles, result.steps));
        deepest = std::max(deepest, expected);
    }
    EXPECT_GE(deepest, 3);
}

}  // namespace
}  // namespace crease
