// The undo history in a real world: snapshots, the two-stage restore, and the requests it ignores.
#include "board/UndoMove.h"

#include <gtest/gtest.h>

#include "board/BoardTestScene.h"

namespace crease::testing {
namespace {

// Two separate pairs of 2s and a lone 8: two independent folds to undo.
const std::vector<BoardTile> TwoPairs = {
    {0.5f, 0.5f, 2}, {1.5f, 0.5f, 2}, {0.5f, 2.5f, 4}, {1.5f, 2.5f, 4}, {3.5f, 0.5f, 8}};

class UndoHistory : public BoardTestScene {
  protected:
    // `UndoMove` takes its first snapshot when it starts, so each test begins with a history of
    // one state.
    void SetUp() override { Build(TwoPairs); }

    // The 2s at x 0.5 and 1.5 become one 4 at (1.5, 0.5), which registers last: five tiles become
    // four.
    void FoldLowerPair() {
        Swipe(0.5f, 0.5f, Direction::Right);
        Settle();
    }
    void FoldUpperPair() {
        Swipe(1.5f, 2.5f, Direction::Left);
        Settle();
    }
    void UndoAndSettle() {
        undo->Undo();
        Settle();
    }
    // What the player sees of each tile: where it is, its number, its text and its colour.
    struct Look {
        BoardTile tile;
        std::string text;
        engine::Color colour;
        bool operator==(const Look&) const = default;
    };
    // The list follows registry order, so comparing two results also checks that a restore
    // registers the tiles in their old order.
    std::vector<Look> Looks() const {
        std::vector<Look> out;
        for (const auto& ref : counter->playableTiles) {
            engine::Vec3 p = ref->transform.Position();
            out.push_back({{p.x, p.z, ref->GetComponent<Tile>()->number},
                           TextOf(ref.Get()),
                           RendererOf(ref.Get())->sharedMaterial->color});
        }
        return out;
    }
};

TEST_F(UndoHistory, TheInitialStateHoldsEveryTileInRegistrationOrder) {
    ASSERT_EQ(undo->listOfPositions.size(), 1u);
    EXPECT_EQ(undo->listOfTileNumbers[0], (std::vector<std::int32_t>{2, 2, 4, 4, 8}));
    EXPECT_EQ(undo->listOfPositions[0][4], engine::Vec3(3.5f, 0, 0.5f));
    // Every tile owns its material from the first snapshot on, and the snapshot keeps that object.
    for (std::size_t i = 0; i < counter->playableTiles.size(); ++i) {
        EXPECT_TRUE(RendererOf(counter->playableTiles[i].Get())->OwnsMaterial());
        // This compares the pointers, not the colours: an equal-looking copy in the snapshot would
        // fail.
        EXPECT_EQ(undo->listOfTileMaterials[0][i],
                  RendererOf(counter->playableTiles[i].Get())->sharedMaterial);
    }
}

TEST_F(UndoHistory, FoldFoldUndoUndoReturnsToTheStartAndAThirdUndoDoesNothing) {
    const std::vector<Look> start = Looks();
    FoldLowerPair();
    const std::vector<Look> afterOne = Looks();
    FoldUpperPair();
    EXPECT_EQ(undo->listOfPositions.size(), 3u);
    EXPECT_EQ(Board().size(), 3u);

    // Three states are held, so this restores index 1 and then drops index 2; the next undo
    // restores index 0 and leaves one state.
    UndoAndSettle();
    EXPECT_EQ(Looks(), afterOne);
    UndoAndSettle();
    EXPECT_EQ(Looks(), start);
    EXPECT_EQ(undo->listOfPositions.size(), 1u);

    UndoAndSettle();
    EXPECT_EQ(Looks(), start);
    EXPECT_EQ(undo->listOfPositions.size(), 1u);
    // An undo lowers neither counter. `LateUpdate` records a state whenever the two differ, so
    // changing just one of them would add a false snapshot.
    EXPECT_EQ(click->numOfSwipes, 2);
    EXPECT_EQ(undo->numOfSavedPos, 2);
}

TEST_F(UndoHistory, FoldUndoFoldKeepsTheStartAndTheNewFold) {
    FoldLowerPair();
    UndoAndSettle();
    FoldUpperPair();
    ASSERT_EQ(undo->listOfPositions.size(), 2u);
    EXPECT_EQ(undo->listOfTileNumbers[0], (std::vector<std::int32_t>{2, 2, 4, 4, 8}));
    // The undone fold's state is gone and the new one takes its index. The untouched 2, 2 and 8
    // keep their order, and the 8 made from the 4s comes last.
    EXPECT_EQ(undo->listOfTileNumbers[1], (std::vector<std::int32_t>{2, 2, 8, 8}));
    EXPECT_EQ(click->numOfSwipes, 2);
    EXPECT_EQ(undo->numOfSavedPos, 2);
}

TEST_F(UndoHistory, ARestoreHandsBackTheVeryMaterialObjects) {
    // Taken before the fold, so the check below compares against the original objects even though
    // the undo destroys and rebuilds the tiles that wore them.
    const std::vector<engine::MaterialPtr> first = undo->listOfTileMaterials[0];
    FoldLowerPair();
    UndoAndSettle();
    for (std::size_t i = 0; i < counter->playableTiles.size(); ++i)
        EXPECT_EQ(RendererOf(counter->playableTiles[i].Get())->sharedMaterial, first[i]);
}

TEST_F(UndoHistory, TheRestoreShowsPositionsFirstAndNumbersOneStageLater) {
    FoldLowerPair();
    undo->Undo();
    EXPECT_TRUE(undo->RestorePending());
    runtime.RunFrames(1);  // the rebuilt tiles start with the template's number
    EXPECT_EQ(counter->playableTiles.size(), 5u);
    // Both delayed calls are due by now, and `SetNumbers` must run first. If the drop came before
    // it, one state would be left of the two and `SetNumbers` would return without writing a
    // number.
    runtime.RunFrames(1);
    EXPECT_FALSE(undo->RestorePending());
    EXPECT_EQ(Board(), TwoPairs);
}

TEST_F(UndoHistory, AnUndoDuringAFoldIsIgnored) {
    Swipe(0.5f, 0.5f, Direction::Right);
    ASSERT_TRUE(click->folding);
    // The `folding` check returns before any tile is destroyed, so the fold finishes and adds its
    // own state: two states, four tiles.
    undo->Undo();
    EXPECT_FALSE(undo->RestorePending());
    Settle();
    EXPECT_EQ(undo->listOfPositions.size(), 2u);
    EXPECT_EQ(Board().size(), 4u);
}

TEST_F(UndoHistory, AnUndoOrASwipeWhileAStageIsPendingIsIgnored) {
    FoldLowerPair();
    FoldUpperPair();
    const std::vector<BoardTile> afterLowerFold = {
        {0.5f, 2.5f, 4}, {1.5f, 2.5f, 4}, {3.5f, 0.5f, 8}, {1.5f, 0.5f, 4}};
    undo->Undo();
    ASSERT_TRUE(undo->RestorePending());
    // Without the `RestorePending` check this would rebuild from the same state and schedule both
    // stages again, so two states would be dropped for one step back.
    undo->Undo();  // a second request between the stages
    // A swipe reported between the stages, as the gesture package would deliver it: on the rebuilt
    // 4s, whose numbers are still the template's.
    engine::SwipeGesture gesture;
    gesture.startPosition = ScreenPointOf(0.5f, 2.5f);
    gesture.delta = {200, 0};
    gesture.endPosition = gesture.startPosition + gesture.delta;
    click->Swipe(gesture);
    EXPECT_FALSE(click->folding);
    Settle();
    EXPECT_EQ(undo->listOfPositions.size(), 2u);
    EXPECT_EQ(Board(), afterLowerFold);
    // Two folds were made before the undo; the ignored swipe must not count as a third, or
    // `LateUpdate` would record a state for it.
    EXPECT_EQ(click->numOfSwipes, 2);
}

class UndoAndRefusal : public BoardTestScene {};

TEST_F(UndoAndRefusal, ARefusalRecordsNothingAndAnUndoDuringItIsIgnored) {
    std::vector<BoardTile> tiles = Row({0.5f, 1.5f}, 0.5f, 2);
    for (const BoardTile& t : Row({4, 5}, 3, 8)) tiles.push_back(t);
    Build(tiles);
    Swipe(0.5f, 0.5f, Direction::Right);
    Settle();
    const std::vector<BoardTile> folded = Board();

    Swipe(5, 3, Direction::Left);
    ASSERT_TRUE(click->invalidFold);
    // The board has two states, three tiles and no pending restore, so `folding` is the one check
    // in `Undo` that can stop this request. A refusal must therefore hold that flag while it
    // animates.
    undo->Undo();
    EXPECT_FALSE(undo->RestorePending());
    Settle();
    EXPECT_EQ(undo->listOfPositions.size(), 2u);
    EXPECT_EQ(Board(), folded);

    // The same request works once the refusal is over, and it goes straight back to the four
    // starting tiles because the refusal left no state in between.
    undo->Undo();
    Settle();
    EXPECT_EQ(Board(), tiles);
}

}  // namespace
}  // namespace crease::testing
