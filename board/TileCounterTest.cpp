// The win test against the real game controller: exactly one tile, checked every frame by a call
// scheduled one second earlier.
#include "board/TileCounter.h"

#include <gtest/gtest.h>

#include "board/BoardTestScene.h"
#include "flow/GameController.h"

namespace crease::testing {
namespace {

class WinTest : public BoardTestScene {
  protected:
    void BuildWithController(const std::vector<BoardTile>& tiles) {
        // An empty catalogue: the controller creates no board of its own.
        world().CreateObject("GameController")->AddComponent<GameController>();
        Build(tiles);
    }
    static bool Completed() { return GameController::levelComplete; }
};

TEST_F(WinTest, ABoardThatStartsWithOneTileCompletesAboutOneSecondLater) {
    BuildWithController({{0, 0, 8}});
    runtime.RunSeconds(0.9f);
    EXPECT_FALSE(Completed()) << "no win call is due in the first second";
    runtime.RunSeconds(0.2f);
    EXPECT_TRUE(Completed());
}

TEST_F(WinTest, AfterTheFirstSecondTheFoldThatLeavesOneTileCompletesInItsOwnFrame) {
    BuildWithController(Row({0.5f, 1.5f}, 0.5f, 2));
    runtime.RunSeconds(1.5f);
    EXPECT_FALSE(Completed());
    Swipe(0.5f, 0.5f, Direction::Right);
    while (click->folding) {
        EXPECT_FALSE(Completed());
        runtime.RunFrames(1);
    }
    EXPECT_TRUE(Completed());
}

TEST_F(WinTest, TwoTilesLeftNeverComplete) {
    BuildWithController({{0.5f, 0.5f, 2}, {1.5f, 0.5f, 2}, {3.5f, 0.5f, 4}});
    Swipe(0.5f, 0.5f, Direction::Right);
    Settle();
    runtime.RunSeconds(2.0f);
    EXPECT_EQ(counter->playableTiles.size(), 2u);
    EXPECT_FALSE(Completed());
}

TEST_F(WinTest, ABoardWithoutTilesNeverCompletes) {
    BuildWithController({});
    runtime.RunSeconds(3.0f);
    EXPECT_FALSE(Completed());
}

}  // namespace
}  // namespace crease::testing
