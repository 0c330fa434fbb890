// The board rules model: group search order, the balance test, swipe classification, the four
// outcomes, merges and the undo history.
#include "board/FoldRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace crease {
namespace {

using Tiles = std::vector<BoardTile>;
using Indices = std::vector<std::size_t>;

std::size_t IndexAt(const Tiles& tiles, float x, float z) {
    std::optional<std::size_t> index = TileAtPoint(tiles, x, z);
    EXPECT_TRUE(index.has_value()) << "no tile at " << x << "," << z;
    return index.value_or(0);
}

// --- Group search -----------------------------------------------------------------------------

TEST(FoldRulesGroup, TwoTilesGiveTheNeighbourFirstThenTheSwipedTile) {
    Tiles tiles = {{0, 0, 2}, {1, 0, 2}};
    EXPECT_EQ(ConnectedGroup(tiles, 0), (Indices{1, 0}));
    EXPECT_EQ(ConnectedGroup(tiles, 1), (Indices{0, 1}));
}

TEST(FoldRulesGroup, AnLOfFiveComesInDepthFirstOrder) {
    // The L: a column (0,0), (0,1), (0,2) and a foot (1,0), (2,0), listed out of board order so that
    // list order cannot pass for search order.
    Tiles tiles = {{2, 0, 2}, {0, 1, 2}, {1, 0, 2}, {0, 2, 2}, {0, 0, 2}};
    const std::size_t top = 3, middle = 1, corner = 4, foot = 2, toe = 0;
    // From the top: back finds the middle, whose forward point finds the top again; then the middle's
    // back point reaches the corner, whose right point walks the foot.
    EXPECT_EQ(ConnectedGroup(tiles, top), (Indices{middle, top, corner, foot, toe}));
    // From the corner: forward first (up the column, back down to the corner), then right.
    EXPECT_EQ(ConnectedGroup(tiles, corner), (Indices{middle, top, corner, foot, toe}));
    // From the toe: only left matches.
    EXPECT_EQ(ConnectedGroup(tiles, toe), (Indices{foot, corner, middle, top, toe}));
}

TEST(FoldRulesGroup, JoinsOnlyEqualNumbersThroughTheFourNeighbourhood) {
    // A 4 among 2s and 8s, a diagonal 4 and a 4 two cells away.
    Tiles tiles = {{0, 0, 4}, {1, 0, 8}, {0, 1, 2}, {-1, 0, 8}, {0, -1, 2}, {1, 1, 4}, {2, 0, 4}};
    EXPECT_TRUE(ConnectedGroup(tiles, 0).empty());
    EXPECT_TRUE(ConnectedGroup(tiles, 5).empty());
    EXPECT_TRUE(ConnectedGroup(tiles, 99).empty());
}

TEST(FoldRulesGroup, FindsNeighboursByCellNotByExactCentre) {
    // A neighbour point finds a tile whose centre is off by less than half a spacing.
    Tiles tiles = {{0, 0, 2}, {1.3f, 0.2f, 2}, {0, 1.5f, 2}};
    EXPECT_EQ(ConnectedGroup(tiles, 0), (Indices{1, 0}));
}

// --- Balance test and classification ----------------------------------------------------------

TEST(FoldRulesFoldability, MeanMustBeWholeAndBothHalvesBalanced) {
    struct Case {
        Tiles tiles;
        bool horizontal;
        bool vertical;
        float midX;
        float midZ;
    };
    const Case cases[] = {
        {{{0.5f, 0, 2}, {1.5f, 0, 2}}, true, false, 1, 0},  // pair on half coords
        {{{0, 0, 2}, {1, 0, 2}}, false, false, 0.5f, 0},    // pair on whole coords
        {{{-0.5f, -0.5f, 2}, {0.5f, -0.5f, 2}, {-0.5f, 0.5f, 2}, {0.5f, 0.5f, 2}}, true, true, 0, 0},
        {{{0, 0, 2}, {1, 0, 2}, {2, 0, 2}}, true, false, 1, 0},                         // row of three
        {{{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {2, 1, 2}}, false, false, 1, 0.5f},          // S shape
        {{{-1, 0, 2}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {0, -1, 2}}, true, true, 0, 0},  // plus sign
        // An L of three: mean x = 1/3 is not whole; mean z = 1/3 is not whole either.
        {{{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, false, false, 1.0f / 3.0f, 1.0f / 3.0f},
        // A T on whole coordinates: mean x = 0 is whole, but the halves' mean z differ (0 against 1/3);
        // mean z = 0.25 is not whole.
        {{{-1, 0, 2}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, false, false, 0, 0.25f},
        // Tiles on the line count with the upper half: the column at x = 0 (z 0..3, mean 1.5) balances
        // the tiles at x >= 1 (z 1, 1, 2, 2); counted with the lower half they would not.
        {{{0, 0, 2}, {0, 1, 2}, {0, 2, 2}, {0, 3, 2}, {1, 1, 2}, {2, 1, 2}, {2, 2, 2}, {3, 2, 2}},
         true,
         false,
         1,
         1.5f},
        {{{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}, {1, 1, 2}, {1, 2, 2}, {2, 2, 2}, {2, 3, 2}},
         false,
         true,
         1.5f,
         1},
    };
    for (const Case& c : cases) {
        std::vector<float> xs, zs;
        for (const BoardTile& t : c.tiles) {
            xs.push_back(t.x);
            zs.push_back(t.z);
        }
        Foldability f = CheckFoldability(xs, zs);
        SCOPED_TRACE(FormatBoard(c.tiles));
        EXPECT_EQ(f.horizontallyFoldable, c.horizontal);
        EXPECT_EQ(f.verticallyFoldable, c.vertical);
        EXPECT_FLOAT_EQ(f.midX, c.midX);
        EXPECT_FLOAT_EQ(f.midZ, c.midZ);
    }
}

TEST(FoldRulesFoldability, HalvesNeedOnlyApproximatelyEqualMeans) {
    EXPECT_TRUE(ApproximatelyEqual(1.0f, std::nextafter(1.0f, 2.0f)));
    EXPECT_TRUE(ApproximatelyEqual(1000.0f, 1000.0f + 0.0005f));
    EXPECT_FALSE(ApproximatelyEqual(1.0f, 1.00001f));
    EXPECT_TRUE(ApproximatelyEqual(0.0f, 0.0f));
    EXPECT_FALSE(ApproximatelyEqual(0.0f, std::numeric_limits<float>::min()));
}

TEST(FoldRulesClassify, NormalisedDeltaDecidesTheDirection) {
    struct Case {
        float dx, dy;
        std::optional<Direction> expected;
    };
    const Case cases[] = {
        {10, 10, Direction::Up},       {-10, 10, Direction::Up},         {10.1f, 10, Direction::Right},
        {-10.1f, 10, Direction::Left}, {10, -10, Direction::Down},       {0, -200, Direction::Down},
        {200, 0, Direction::Right},    {0.00002f, 0, Direction::Right},  {0, 0, std::nullopt},
        {0.000005f, 0, std::nullopt},  {std::nanf(""), 5, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifySwipe(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
}

TEST(FoldRulesClassify, RefusalRoundsHalvesToEven) {
    const std::pair<float, float> cases[] = {{0.5f, 0},  {1.5f, 2}, {2.5f, 2}, {-2.5f, -2},
                                             {-0.5f, 0}, {0.4f, 0}, {1.6f, 2}, {-1.5f, -2}};
    for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfToEven(value), rounded) << value;
}

// --- Outcomes ---------------------------------------------------------------------------------

struct OutcomeCase {
    const char* name;
    Tiles tiles;
    BoardTile swiped;  // the tile swiped, by position
    Direction direction;
    SwipeOutcome outcome;
    Tiles swinging;  // tiles that swing, by position (number ignored)
    Tiles after;     // the board afterwards, in play order
};

class FoldRulesOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(FoldRulesOutcome, MatchesTheBoardRules) {
    const OutcomeCase& c = GetParam();
    FoldBoard board(c.tiles);
    SwipeResult result = board.Swipe(IndexAt(c.tiles, c.swiped.x, c.swiped.z), c.direction);
    EXPECT_EQ(result.outcome, c.outcome) << SwipeOutcomeName(result.outcome);
    Tiles swinging;
    for (std::size_t index : result.swinging) swinging.push_back({c.tiles[index].x, c.tiles[index].z, 0});
    EXPECT_EQ(swinging, c.swinging);
    EXPECT_EQ(board.Tiles(), c.after);
    const bool folded = c.outcome == SwipeOutcome::Folded;
    EXPECT_EQ(board.NumOfSwipes(), folded ? 1 : 0);
    EXPECT_EQ(board.History().size(), folded ? 2u : 1u);
}

const Tiles HalfPair = {{0.5f, 0, 2}, {1.5f, 0, 2}};
const Tiles WholePair = {{0, 0, 2}, {1, 0, 2}};
const Tiles Square8 = {{-0.5f, 0.5f, 8}, {0.5f, 0.5f, 8}, {-0.5f, -0.5f, 8}, {0.5f, -0.5f, 8}};

INSTANTIATE_TEST_SUITE_P(
    Table, FoldRulesOutcome,
    testing::Values(
        OutcomeCase{"HalfPairRight",
                    HalfPair,
                    {0.5f, 0},
                    Direction::Right,
                    SwipeOutcome::Folded,
                    {{0.5f, 0}},
                    {{1.5f, 0, 4}}},
        OutcomeCase{"HalfPairLeft",
                    HalfPair,
                    {0.5f, 0},
                    Direction::Left,
                    SwipeOutcome::Folded,
                    {{1.5f, 0}},
                    {{0.5f, 0, 4}}},
        // mx = 0.5 is not whole: the refusal's line rounds to 0 and no tile lies below it.
        OutcomeCase{
            "WholePairRight", WholePair, {0, 0}, Direction::Right, SwipeOutcome::Refused, {}, WholePair},
        OutcomeCase{
            "WholePairLeft", WholePair, {0, 0}, Direction::Left, SwipeOutcome::Refused, {{1, 0}}, WholePair},
        OutcomeCase{"WholePairUp", WholePair, {1, 0}, Direction::Up, SwipeOutcome::Ignored, {}, WholePair},
        OutcomeCase{
            "WholePairDown", WholePair, {0, 0}, Direction::Down, SwipeOutcome::Ignored, {}, WholePair},
        OutcomeCase{"HalfPairUp", HalfPair, {1.5f, 0}, Direction::Up, SwipeOutcome::Ignored, {}, HalfPair},
        // A column on whole coordinates refuses Up and Down (mean z 0.5 rounds to 0: nothing lies
        // below, the top tile lies above) and is one tile thick across Left.
        OutcomeCase{"WholeColumnUp",
                    {{0, 0, 2}, {0, 1, 2}},
                    {0, 0},
                    Direction::Up,
                    SwipeOutcome::Refused,
                    {},
                    {{0, 0, 2}, {0, 1, 2}}},
        OutcomeCase{"WholeColumnDown",
                    {{0, 0, 2}, {0, 1, 2}},
                    {0, 0},
                    Direction::Down,
                    SwipeOutcome::Refused,
                    {{0, 1}},
                    {{0, 0, 2}, {0, 1, 2}}},
        OutcomeCase{"WholeColumnLeft",
                    {{0, 0, 2}, {0, 1, 2}},
                    {0, 0},
                    Direction::Left,
                    SwipeOutcome::Ignored,
                    {},
                    {{0, 0, 2}, {0, 1, 2}}},
        // The S refuses Right: mean x = 1 is whole but the halves' mean z differ (0 against 0.5);
        // the tile at x = 0 swings.
        OutcomeCase{"SShapeRight",
                    {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {2, 1, 2}},
                    {0, 0},
                    Direction::Right,
                    SwipeOutcome::Refused,
                    {{0, 0}},
                    {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {2, 1, 2}}},
        // Group order from (-0.5, 0.5): back to (-0.5, -0.5), whose forward point finds the swiped tile
        // again, whose right point finds (0.5, 0.5), whose back point finds (0.5, -0.5). The staying
        // tiles are recreated in that order.
        OutcomeCase{"SquareRight",
                    Square8,
                    {-0.5f, 0.5f},
                    Direction::Right,
                    SwipeOutcome::Folded,
                    {{-0.5f, -0.5f}, {-0.5f, 0.5f}},
                    {{0.5f, 0.5f, 16}, {0.5f, -0.5f, 16}}},
        OutcomeCase{"SquareLeft",
                    Square8,
                    {-0.5f, 0.5f},
                    Direction::Left,
                    SwipeOutcome::Folded,
                    {{0.5f, 0.5f}, {0.5f, -0.5f}},
                    {{-0.5f, -0.5f, 16}, {-0.5f, 0.5f, 16}}},
        OutcomeCase{"SquareUp",
                    Square8,
                    {-0.5f, 0.5f},
                    Direction::Up,
                    SwipeOutcome::Folded,
                    {{-0.5f, -0.5f}, {0.5f, -0.5f}},
                    {{-0.5f, 0.5f, 16}, {0.5f, 0.5f, 16}}},
        OutcomeCase{"SquareDown",
                    Square8,
                    {-0.5f, 0.5f},
                    Direction::Down,
                    SwipeOutcome::Folded,
                    {{-0.5f, 0.5f}, {0.5f, 0.5f}},
                    {{-0.5f, -0.5f, 16}, {0.5f, -0.5f, 16}}},
        // Row of three on whole coordinates: the middle tile sits on the line and stays.
        OutcomeCase{"RowOfThreeRight",
                    {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}},
                    {0, 0},
                    Direction::Right,
                    SwipeOutcome::Folded,
                    {{0, 0}},
                    {{1, 0, 8}, {2, 0, 8}}},
        OutcomeCase{"RowOfThreeLeft",
                    {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}},
                    {2, 0},
                    Direction::Left,
                    SwipeOutcome::Folded,
                    {{2, 0}},
                    {{1, 0, 8}, {0, 0, 8}}},
        // Other tiles keep their order; the merged tile is appended after them.
        OutcomeCase{"OthersKeepTheirOrder",
                    {{3, 3, 4}, {0.5f, 0, 2}, {9, 9, 8}, {1.5f, 0, 2}, {3, 4, 16}},
                    {1.5f, 0},
                    Direction::Right,
                    SwipeOutcome::Folded,
                    {{0.5f, 0}},
                    {{3, 3, 4}, {9, 9, 8}, {3, 4, 16}, {1.5f, 0, 4}}},
        OutcomeCase{"Pair1024",
                    {{0.5f, 0, 1024}, {1.5f, 0, 1024}},
                    {0.5f, 0},
                    Direction::Right,
                    SwipeOutcome::Folded,
                    {{0.5f, 0}},
                    {{1.5f, 0, 2048}}},
        OutcomeCase{"Pair2048BecomesATemplateTile",
                    {{0.5f, 0, 2048}, {1.5f, 0, 2048}},
                    {0.5f, 0},
                    Direction::Right,
                    SwipeOutcome::Folded,
                    {{0.5f, 0}},
                    {{1.5f, 0, TemplateTileNumber}}},
        OutcomeCase{"LoneTile",
                    {{0, 0, 2}, {1, 0, 4}},
                    {0, 0},
                    Direction::Right,
                    SwipeOutcome::Nothing,
                    {},
                    {{0, 0, 2}, {1, 0, 4}}}),
    [](const testing::TestParamInfo<OutcomeCase>& param) { return std::string(param.param.name); });

TEST(FoldRulesOutcome, AZeroDeltaOrAMissingTileChangesNothing) {
    FoldBoard board(HalfPair);
    EXPECT_EQ(board.SwipeDelta(0, 0, 0).outcome, SwipeOutcome::Nothing);
    EXPECT_EQ(board.Swipe(7, Direction::Right).outcome, SwipeOutcome::Nothing);
    EXPECT_EQ(board.Tiles(), HalfPair);
    EXPECT_EQ(board.NumOfSwipes(), 0);
    // The screen delta is classified the same way as a named direction.
    EXPECT_EQ(board.SwipeDelta(0, -30, 10).outcome, SwipeOutcome::Folded);
    EXPECT_EQ(board.Tiles(), (Tiles{{0.5f, 0, 4}}));
}

TEST(FoldRulesOutcome, TheNewNumberIsTheSwipedNumberDoubled) {
    for (int n = 2; n <= 1024; n *= 2) EXPECT_EQ(DoubledNumber(n), 2 * n);
    EXPECT_EQ(DoubledNumber(2048), TemplateTileNumber);
    EXPECT_EQ(DoubledNumber(3), TemplateTileNumber);
    EXPECT_EQ(DoubledNumber(0), TemplateTileNumber);
}

// --- Undo and win -----------------------------------------------------------------------------

// Four 2s in a row on half coordinates: Right leaves two 4s, Right again one 8.
const Tiles Row4 = {{-1.5f, 0, 2}, {-0.5f, 0, 2}, {0.5f, 0, 2}, {1.5f, 0, 2}};

TEST(FoldRulesUndo, FoldFoldUndoUndoReturnsToTheStart) {
    // A lone 16 out of reach keeps the board from being won.
    Tiles start = Row4;
    start.push_back({5.5f, 3, 16});
    FoldBoard board(start);
    ASSERT_EQ(board.Swipe(0, Direction::Right).outcome, SwipeOutcome::Folded);
    const Tiles afterFirst = board.Tiles();
    EXPECT_EQ(afterFirst, (Tiles{{5.5f, 3, 16}, {0.5f, 0, 4}, {1.5f, 0, 4}}));
    ASSERT_EQ(board.Swipe(1, Direction::Right).outcome, SwipeOutcome::Folded);
    EXPECT_EQ(board.History().size(), 3u);

    EXPECT_TRUE(board.Undo());
    EXPECT_EQ(board.Tiles(), afterFirst);  // numbers, positions and play order of the earlier board
    EXPECT_TRUE(board.Undo());
    EXPECT_EQ(board.Tiles(), start);
    EXPECT_FALSE(board.Undo());
    EXPECT_EQ(board.Tiles(), start);
    EXPECT_EQ(board.History().size(), 1u);
    // Undo leaves both counts where they were.
    EXPECT_EQ(board.NumOfSwipes(), 2);
    EXPECT_EQ(board.NumOfSavedPos(), 2);
}

// The win is counted as soon as one tile is left, so the winning fold cannot be taken back.
TEST(FoldRulesUndo, AWonBoardStaysWon) {
    FoldBoard board(Row4);
    ASSERT_EQ(board.Swipe(0, Direction::Right).outcome, SwipeOutcome::Folded);
    ASSERT_EQ(board.Swipe(0, Direction::Right).outcome, SwipeOutcome::Folded);
    ASSERT_TRUE(board.Won());
    EXPECT_FALSE(board.Undo());
    EXPECT_TRUE(board.Won());
    EXPECT_EQ(board.Tiles(), (Tiles{{1.5f, 0, 8}}));
    EXPECT_EQ(board.History().size(), 3u);
}

TEST(FoldRulesUndo, FoldUndoFoldKeepsTheStartAndTheNewFold) {
    FoldBoard board(Row4);
    ASSERT_EQ(board.Swipe(0, Direction::Right).outcome, SwipeOutcome::Folded);
    ASSERT_TRUE(board.Undo());
    ASSERT_EQ(board.Swipe(0, Direction::Left).outcome, SwipeOutcome::Folded);
    EXPECT_EQ(board.Tiles(), (Tiles{{-0.5f, 0, 4}, {-1.5f, 0, 4}}));
    ASSERT_EQ(board.History().size(), 2u);
    EXPECT_EQ(board.History()[0], Row4);
    EXPECT_EQ(board.History()[1], board.Tiles());
    EXPECT_EQ(board.NumOfSwipes(), 2);
    EXPECT_EQ(board.NumOfSavedPos(), 2);
}

TEST(FoldRulesUndo, RefusalsAndIgnoredSwipesRecordNothing) {
    FoldBoard board(WholePair);
    EXPECT_EQ(board.Swipe(0, Direction::Left).outcome, SwipeOutcome::Refused);
    EXPECT_EQ(board.Swipe(0, Direction::Up).outcome, SwipeOutcome::Ignored);
    EXPECT_EQ(board.History().size(), 1u);
    EXPECT_FALSE(board.Undo());
    EXPECT_EQ(board.Tiles(), WholePair);
}

TEST(FoldRulesWin, ExactlyOneTileWins) {
    EXPECT_TRUE(FoldBoard(Tiles{{0, 0, 2}}).Won());
    EXPECT_FALSE(FoldBoard(Tiles{}).Won());
    // Two tiles of the same number that cannot fold are not a win.
    EXPECT_FALSE(FoldBoard(Tiles{{0, 0, 2}, {5, 0, 2}}).Won());
}

}  // namespace
}  // namespace crease
