// Swipes through the real input path onto a board in a real world: the four outcomes per shape and
// direction, the refusal's rounded fold line, direction classification, and the swipes that must
// change nothing.
#include "board/Click.h"

#include <gtest/gtest.h>

#include <set>

#include "board/BoardTestScene.h"
#include "board/FoldRules.h"

namespace crease::testing {
namespace {

using engine::Vec2;

// One row of the outcome table. The expected outcome is written by hand and checked against the
// rules model before the board is swiped, so a wrong table entry fails as such and not as a fault
// of the controller.
struct OutcomeCase {
    const char* name;
    std::vector<BoardTile> tiles;
    BoardTile swiped;  // x, z of the tile the finger starts on
    Direction direction;
    SwipeOutcome expected;
};

// Tiles come row by row from the corner (x0, z0), one unit apart. From (0.5, 0.5) both means are
// (0.5 + 1.5) / 2 = 1, a whole line, so the square folds along either axis.
std::vector<BoardTile> Square(float x0, float z0, int number) {
    return {{x0, z0, number}, {x0 + 1, z0, number}, {x0, z0 + 1, number}, {x0 + 1, z0 + 1, number}};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OutcomeCase. Without it a failure would dump the struct's bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class SwipeOutcomes : public BoardTestScene, public ::testing::WithParamInterface<OutcomeCase> {};

// Runs the same swipe twice, once on the rules model and once through the input queue, and
// compares the boards. The flags are read twice too: just after the swipe, while an animation is
// still in the air, and again once it has ended.
TEST_P(SwipeOutcomes, MatchTheShapeAndDirection) {
    const OutcomeCase& c = GetParam();
    Build(c.tiles);
    const std::vector<BoardTile> before = Board();
    std::vector<BoardTile> model = before;
    // ApplySwipe changes the model in place, so from here on it holds the expected board. The
    // result of TileAtPoint is dereferenced unchecked: each case must start on a tile that its own
    // list contains.
    const SwipeResult expected = ApplySwipe(model, *TileAtPoint(model, c.swiped.x, c.swiped.z), c.direction);
    ASSERT_EQ(expected.outcome, c.expected) << "the case disagrees with the rules model";

    Swipe(c.swiped.x, c.swiped.z, c.direction);
    // Click sets the direction before it acts on the balance result, so this holds for an ignored
    // swipe as well.
    EXPECT_EQ(click->swipeDir, c.direction);
    EXPECT_EQ(click->folding, c.expected == SwipeOutcome::Folded || c.expected == SwipeOutcome::Refused);
    EXPECT_EQ(click->invalidFold, c.expected == SwipeOutcome::Refused);
    EXPECT_EQ(LogCount("folded in single direction"), c.expected == SwipeOutcome::Ignored ? 1 : 0);
    // An ignored swipe clears its lists at once inside InvalidFold; a fold or a refusal keeps them
    // until StopRotation.
    if (c.expected == SwipeOutcome::Ignored) {
        EXPECT_TRUE(counter->selectedTiles.empty());
    }
    Settle();

    // The comparison includes order: surviving tiles keep their places in the registry and merged
    // ones follow at the end.
    EXPECT_EQ(Board(), model);
    // The counter goes up in CreateNewTiles, which a refusal does not reach.
    EXPECT_EQ(click->numOfSwipes, c.expected == SwipeOutcome::Folded ? 1 : 0);
    EXPECT_TRUE(counter->selectedTiles.empty());
    EXPECT_TRUE(counter->stationaryTiles.empty());
    // CheckFoldability can set these flags but does not clear them, so one left over would let the
    // next group fold on an axis that does not balance.
    EXPECT_FALSE(click->horizontallyFoldable || click->verticallyFoldable);
}

// Mean x is 1, with one tile on each side at equal z, so it folds sideways. Mean z is 0.5 and the
// pair is one tile thick that way, so a vertical swipe is ignored.
const std::vector<BoardTile> HalfPair = Row({0.5f, 1.5f}, 0.5f, 2);
// Mean x is 0.5, not whole, so a sideways swipe is refused. Mean z is 0, which is whole, but no
// tile lies below it, so the vertical axis does not balance either.
const std::vector<BoardTile> WholePair = Row({0, 1}, 0, 2);
// The mean is 1 and the tile on it counts as the upper half. A swipe right turns only x = 0 over;
// the tiles at 1 and 2 both stay and both become 8.
const std::vector<BoardTile> WholeRowOfThree = Row({0, 1, 2}, 0, 4);
const std::vector<BoardTile> HalfColumn = {{0.5f, 0.5f, 8}, {0.5f, 1.5f, 8}};
// Both means are 2.5 / 3, about 0.83, so neither axis balances; the group is two tiles thick both
// ways, so it is refused and not ignored.
const std::vector<BoardTile> LOfThree = {{0.5f, 0.5f, 2}, {1.5f, 0.5f, 2}, {0.5f, 1.5f, 2}};
const std::vector<BoardTile> Block2x3 = {{0.5f, 0, 2}, {1.5f, 0, 2}, {0.5f, 1, 2},
                                         {1.5f, 1, 2}, {0.5f, 2, 2}, {1.5f, 2, 2}};

// The lambda makes each case's name part of its test name, so names must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Board, SwipeOutcomes,
    ::testing::Values(
        OutcomeCase{"HalfPairRight", HalfPair, {0.5f, 0.5f}, Direction::Right, SwipeOutcome::Folded},
        OutcomeCase{"HalfPairLeft", HalfPair, {1.5f, 0.5f}, Direction::Left, SwipeOutcome::Folded},
        OutcomeCase{"HalfPairUp", HalfPair, {0.5f, 0.5f}, Direction::Up, SwipeOutcome::Ignored},
        OutcomeCase{"HalfPairDown", HalfPair, {1.5f, 0.5f}, Direction::Down, SwipeOutcome::Ignored},
        OutcomeCase{"WholePairRight", WholePair, {0, 0}, Direction::Right, SwipeOutcome::Refused},
        OutcomeCase{"WholePairLeft", WholePair, {1, 0}, Direction::Left, SwipeOutcome::Refused},
        OutcomeCase{"WholePairUp", WholePair, {0, 0}, Direction::Up, SwipeOutcome::Ignored},
        OutcomeCase{"SquareUp", Square(0.5f, 0.5f, 2), {0.5f, 0.5f}, Direction::Up, SwipeOutcome::Folded},
        OutcomeCase{"SquareDown", Square(0.5f, 0.5f, 2), {1.5f, 1.5f}, Direction::Down, SwipeOutcome::Folded},
        OutcomeCase{"SquareLeft", Square(0.5f, 0.5f, 2), {0.5f, 1.5f}, Direction::Left, SwipeOutcome::Folded},
        OutcomeCase{
            "SquareRight", Square(0.5f, 0.5f, 2), {1.5f, 0.5f}, Direction::Right, SwipeOutcome::Folded},
        OutcomeCase{"RowOfThreeRight", WholeRowOfThree, {0, 0}, Direction::Right, SwipeOutcome::Folded},
        OutcomeCase{"RowOfThreeLeft", WholeRowOfThree, {2, 0}, Direction::Left, SwipeOutcome::Folded},
        OutcomeCase{"RowOfThreeDown", WholeRowOfThree, {1, 0}, Direction::Down, SwipeOutcome::Ignored},
        OutcomeCase{"ColumnUp", HalfColumn, {0.5f, 0.5f}, Direction::Up, SwipeOutcome::Folded},
        OutcomeCase{"ColumnDown", HalfColumn, {0.5f, 1.5f}, Direction::Down, SwipeOutcome::Folded},
        OutcomeCase{"ColumnRight", HalfColumn, {0.5f, 0.5f}, Direction::Right, SwipeOutcome::Ignored},
        OutcomeCase{"LOfThreeRight", LOfThree, {0.5f, 0.5f}, Direction::Right, SwipeOutcome::Refused},
        OutcomeCase{"LOfThreeUp", LOfThree, {0.5f, 0.5f}, Direction::Up, SwipeOutcome::Refused},
        OutcomeCase{"BlockLeft", Block2x3, {0.5f, 1}, Direction::Left, SwipeOutcome::Folded},
        // The middle row lies on the fold line: it stays and doubles.
        OutcomeCase{"BlockUp", Block2x3, {0.5f, 1}, Direction::Up, SwipeOutcome::Folded}),
    [](const ::testing::TestParamInfo<OutcomeCase>& p) { return std::string(p.param.name); });

// A refused sideways swipe that starts on the first tile of the list. Any tile of the group would
// give the same line, since the line comes from the group's mean.
struct RefusalCase {
    const char* name;
    std::vector<BoardTile> tiles;
    Direction direction;
    float expectedLineX;               // the pivot's x after rounding
    std::vector<float> swingingTiles;  // x of the tiles hung under the pivot
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusalLine : public BoardTestScene, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalLine, RoundsHalvesToEvenAndSwingsTheFoldingSide) {
    const RefusalCase& c = GetParam();
    Build(c.tiles);
    Swipe(c.tiles.front().x, c.tiles.front().z, c.direction);
    ASSERT_TRUE(click->invalidFold);
    engine::GameObject* pivot = scene.pivot;
    EXPECT_EQ(pivot->transform.Position().x, c.expectedLineX);
    EXPECT_EQ(pivot->transform.Position().y, 0.7f);
    std::vector<float> swinging;
    for (engine::Transform* child : pivot->transform.Children()) {
        // The local position is relative to the pivot and stays the same while the pivot turns, so
        // adding the line's x gives the tile's place on the board: -1 + 2 = 1 in the case
        // OnePointFiveToTwo.
        engine::Vec3 local = child->LocalPosition();
        swinging.push_back(local.x + c.expectedLineX);
    }
    EXPECT_EQ(swinging, c.swingingTiles);
}

// The means 0.5, 1.5 and -2.5 must become 0, 2 and -2. Rounding halves up would fail the first,
// rounding them down the second. Tiles on the rounded line stay put, so a refusal can swing no
// tile at all.
INSTANTIATE_TEST_SUITE_P(
    Board, RefusalLine,
    ::testing::Values(
        RefusalCase{"ZeroPointFiveToZeroNothingBelow", Row({0, 1}, 0, 2), Direction::Right, 0.0f, {}},
        RefusalCase{
            "ZeroPointFiveToZeroTheRightTileSwings", Row({0, 1}, 0, 2), Direction::Left, 0.0f, {1.0f}},
        RefusalCase{"OnePointFiveToTwo", Row({1, 2}, 0, 2), Direction::Right, 2.0f, {1.0f}},
        RefusalCase{"MinusTwoPointFiveToMinusTwo", Row({-3, -2}, 0, 2), Direction::Right, -2.0f, {-3.0f}},
        RefusalCase{"MinusTwoPointFiveNothingAbove", Row({-3, -2}, 0, 2), Direction::Left, -2.0f, {}}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

// The delta is in screen pixels with y pointing up.
struct DirectionCase {
    const char* name;
    Vec2 delta;
    Direction expected;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

class SwipeClassification : public BoardTestScene, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(SwipeClassification, UsesTheDominantAxisAndCountsDiagonalsAsVertical) {
    // The square folds both ways, so whichever direction is chosen starts a fold and the test
    // depends on the classification alone.
    Build(Square(0.5f, 0.5f, 2));
    SwipeDelta(0.5f, 0.5f, GetParam().delta);
    EXPECT_TRUE(click->folding);
    EXPECT_EQ(click->swipeDir, GetParam().expected);
}

// Horizontal needs a strictly larger x part: 101 against 100 is enough, while 100 against 100 goes
// to vertical, where the sign of y decides.
INSTANTIATE_TEST_SUITE_P(Board, SwipeClassification,
                         ::testing::Values(DirectionCase{"DiagonalUpRight", {100, 100}, Direction::Up},
                                           DirectionCase{"DiagonalUpLeft", {-100, 100}, Direction::Up},
                                           DirectionCase{"DiagonalDownRight", {100, -100}, Direction::Down},
                                           DirectionCase{"SlightlyMoreRight", {101, 100}, Direction::Right},
                                           DirectionCase{"SlightlyMoreLeft", {-101, -100}, Direction::Left},
                                           DirectionCase{"StraightDown", {0, -200}, Direction::Down}),
                         [](const ::testing::TestParamInfo<DirectionCase>& p) {
                             return std::string(p.param.name);
                         });

class SwipesThatChangeNothing : public BoardTestScene {};

TEST_F(SwipesThatChangeNothing, ARefusalLeavesTheBoardAsItWas) {
    Build(Row({0, 1}, 0, 2));
    // Fetched before the swipe, because TileObjectAt searches by position and would miss the tile
    // once it swings. The pointer stays good since a refusal destroys no tile.
    engine::GameObject* right = TileObjectAt(1, 0);
    Swipe(1, 0, Direction::Left);
    ASSERT_TRUE(click->invalidFold);
    runtime.RunFrames(3);
    EXPECT_EQ(right->transform.Parent(), &scene.pivot->transform) << "the right tile swings under the pivot";
    EXPECT_GT(right->transform.Position().y, 0.0f);
    Settle();
    EXPECT_EQ(Board(), Row({0, 1}, 0, 2));
    for (const auto& ref : counter->playableTiles) {
        // The tag check guards the condition in Swipe that leaves tags alone when the fold is
        // invalid.
        EXPECT_EQ(ref->tag, "Tile");
        EXPECT_EQ(ref->transform.Parent()->gameObject()->name, "Tiles");
        EXPECT_EQ(ref->transform.Rotation(), engine::Quat::Identity());
    }
    EXPECT_EQ(click->numOfSwipes, 0);
    EXPECT_EQ(undo->listOfPositions.size(), 1u);
}

// Three pairs with different numbers, two rows apart, so each is its own group: the 4s at half
// positions fold, the 2s and 8s at whole positions are refused.
TEST_F(SwipesThatChangeNothing, ARefusalShakesTheCameraAndAFoldDoesNot) {
    std::vector<BoardTile> tiles = Row({0, 1}, 0, 2);
    for (const BoardTile& t : Row({0, 1}, 2, 8)) tiles.push_back(t);
    for (const BoardTile& t : Row({0.5f, 1.5f}, -2, 4)) tiles.push_back(t);
    Build(tiles);
    engine::Transform& camera = rig.camera->transform();
    // Taken after Build, whose frames let the camera frame the board; an earlier reading would
    // count that move as a shake.
    const engine::Vec3 rest = camera.LocalPosition();
    // Samples the peak over 40 frames, since the shake ends back at rest and a single late reading
    // would show nothing. The frames must also outlast the animation, or the next swipe would be
    // dropped.
    auto largestMove = [&] {
        float largest = 0;
        for (int i = 0; i < 40; ++i) {
            runtime.RunFrames(1);
            largest = std::max(largest, (camera.LocalPosition() - rest).Magnitude());
        }
        return largest;
    };
    Swipe(0.5f, -2, Direction::Right);  // a fold
    EXPECT_EQ(largestMove(), 0.0f);
    Swipe(1, 0, Direction::Left);  // a refusal
    EXPECT_GT(largestMove(), 0.01f);
    EXPECT_EQ(camera.LocalPosition(), rest) << "the shake ends where it began";
    Swipe(1, 2, Direction::Left);  // a second refusal replays it
    EXPECT_GT(largestMove(), 0.01f);
    EXPECT_EQ(camera.LocalPosition(), rest);
}

TEST_F(SwipesThatChangeNothing, ASwipeDuringAFoldIsDroppedNotQueued) {
    std::vector<BoardTile> tiles = Row({0.5f, 1.5f}, 0.5f, 2);
    for (const BoardTile& t : Row({0.5f, 1.5f}, 2.5f, 8)) tiles.push_back(t);
    Build(tiles);
    Swipe(0.5f, 0.5f, Direction::Right);
    ASSERT_TRUE(click->folding);
    // This pair would fold by itself, so its staying unmerged shows that the running fold blocked
    // the swipe.
    Swipe(0.5f, 2.5f, Direction::Right);
    Settle();
    // Settle stops as soon as the first fold ends; the extra frames give a wrongly queued swipe
    // time to show.
    runtime.RunFrames(30);
    EXPECT_EQ(Board(), (std::vector<BoardTile>{{0.5f, 2.5f, 8}, {1.5f, 2.5f, 8}, {1.5f, 0.5f, 4}}));
    EXPECT_EQ(click->numOfSwipes, 1);
}

TEST_F(SwipesThatChangeNothing, AZeroDeltaOrAStartOffTheBoardDoesNothing) {
    Build(Row({0.5f, 1.5f}, 0.5f, 2));
    engine::SwipeGesture still;
    still.startPosition = ScreenPointOf(0.5f, 0.5f);
    still.endPosition = still.startPosition;
    // Called directly, so the check does not depend on how the input path treats a finger that
    // does not move.
    click->Swipe(still);
    EXPECT_FALSE(click->folding);
    EXPECT_TRUE(counter->selectedTiles.empty());

    Swipe(4.5f, 0.5f, Direction::Right);  // more than a tile from any tile
    EXPECT_FALSE(click->folding);
    Settle();
    EXPECT_EQ(Board(), Row({0.5f, 1.5f}, 0.5f, 2));
    EXPECT_EQ(LogCount("folded in single direction"), 0);
}

TEST_F(SwipesThatChangeNothing, AStartInAGapTakesTheNearestTileCentre) {
    // A pair of 2s below a lone 4, with the empty cell z = 1.5 between them.
    std::vector<BoardTile> tiles = Row({0.5f, 1.5f}, 0.5f, 2);
    tiles.push_back({0.5f, 2.5f, 4});
    Build(tiles);
    // From z = 1.7 the 4 is 0.8 away and the 2 is 1.2 away; from 1.3 the distances swap.
    Swipe(0.5f, 1.7f, Direction::Right);  // nearer the 4, which has no group
    EXPECT_FALSE(click->folding);
    // The number is stored before the group's size is checked, so it tells which tile was picked
    // even though nothing folds.
    EXPECT_EQ(click->selectedTileNum, 4);
    Swipe(0.5f, 1.3f, Direction::Right);  // nearer the 2
    EXPECT_TRUE(click->folding);
    EXPECT_EQ(click->selectedTileNum, 2);
}

TEST_F(SwipesThatChangeNothing, AFoldTagsTheWholeBoardWhileInTheAir) {
    std::vector<BoardTile> tiles = Row({0.5f, 1.5f}, 0.5f, 2);
    tiles.push_back({0.5f, 2.5f, 4});
    Build(tiles);
    Swipe(0.5f, 0.5f, Direction::Right);
    // The lone 4 is included although it is not part of the folding group.
    for (const auto& ref : counter->playableTiles) EXPECT_EQ(ref->tag, "FoldingTiles");
    Settle();
    // The registry now holds the 4, tagged back by CreateNewTiles, and the merged tile.
    for (const auto& ref : counter->playableTiles) EXPECT_EQ(ref->tag, "Tile");
}

}  // namespace
}  // namespace crease::testing
