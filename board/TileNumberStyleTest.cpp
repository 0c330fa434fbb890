// The numbers' look follows every way a tile's colour or number changes: a colour tween on the
// tile's own material, frame by frame to its end, and numbers set by a merge and an undo.
#include <gtest/gtest.h>

#include "board/BoardWorld.h"
#include "engine/anim/Tween.h"

namespace crease::testing {
namespace {

engine::TextMesh* NumberOf(engine::GameObject* tile) {
    return tile->GetComponentInChildren<engine::TextMesh>(true);
}

// The expected ink is worked out afresh from the colour the tile has at the moment of the call, so
// a check made in mid-fade moves with the fade. It reads `sharedMaterial`, because `material()`
// would give the tile its own copy as a side effect.
engine::Color InkOn(const engine::GameObject* tile) {
    return TileNumberStyle::InkFor(BoardWorld::RendererOf(tile)->sharedMaterial->color,
                                   TileNumberStyle::DefaultLightInk, TileNumberStyle::DefaultDarkInk);
}

TEST(TileNumberStyle, TheInkFollowsATweenOfTheTilesColourToItsLastFrame) {
    BoardWorld board;
    board.Build({{0, 0, 2}, {1, 0, 4}});
    engine::GameObject* tile = board.TileObjectAt(0, 0);
    engine::GameObject* other = board.TileObjectAt(1, 0);
    const engine::Color otherInk = NumberOf(other)->color;

    // From white (dark ink) to black (light ink) and back, through the tile's own copy.
    engine::MaterialPtr own = BoardWorld::RendererOf(tile)->material();
    // Nothing calls `NumbersChanged` after this plain write, so the white-to-white tween below is
    // what puts the new colour on the path under test.
    own->color = engine::Color::White();
    engine::Tween::MaterialColor(own, engine::Color::White(), 0.05f);
    board.runtime.RunFrames(5);
    EXPECT_EQ(NumberOf(tile)->color, TileNumberStyle::DefaultDarkInk);

    engine::Tween::MaterialColor(own, engine::Color::Black(), 0.5f);
    // Matching `InkOn` frame by frame would also hold if the ink never switched; the two flags
    // prove that the fade crossed the switch. The 40 frames must outlast the 0.5 s fade, as the
    // checks after the loop expect pure black.
    bool sawLight = false, sawDark = false;
    for (int frame = 0; frame < 40; ++frame) {
        board.runtime.RunFrames(1);
        EXPECT_EQ(NumberOf(tile)->color, InkOn(tile)) << "frame " << frame;
        sawLight |= NumberOf(tile)->color == TileNumberStyle::DefaultLightInk;
        sawDark |= NumberOf(tile)->color == TileNumberStyle::DefaultDarkInk;
    }
    EXPECT_TRUE(sawLight && sawDark) << "the ink changed during the fade";
    EXPECT_EQ(own->color, engine::Color::Black());
    EXPECT_EQ(NumberOf(tile)->color, TileNumberStyle::DefaultLightInk) << "styled for the last frame";
    EXPECT_EQ(NumberOf(other)->color, otherInk) << "another tile's own colour did not change";
}

TEST(TileNumberStyle, NumbersSetByAMergeAndAnUndoAreStyledForTheirDigitsAndColour) {
    BoardWorld board;
    // The lone 2 keeps a second tile on the board after the merge. With one tile left, `Undo`
    // would return without restoring anything.
    board.Build({{-0.5f, 0, 512}, {0.5f, 0, 512}, {-0.5f, 1, 2}});
    board.Swipe(-0.5f, 0, Direction::Right);
    board.Settle();
    engine::GameObject* merged = board.TileObjectAt(0.5f, 0);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(BoardWorld::TextOf(merged), "1024");
    EXPECT_EQ(NumberOf(merged)->characterSize, TileNumberStyle::CharacterSizeFor(4));
    EXPECT_EQ(NumberOf(merged)->color, InkOn(merged));

    // `Undo` destroys every tile in play, so `merged` must not be used from here on.
    board.undo->Undo();
    board.Settle();
    board.runtime.RunFrames(3);
    ASSERT_EQ(board.counter->playableTiles.size(), 3u);
    for (const auto& ref : board.counter->playableTiles) {
        engine::GameObject* tile = ref.Get();
        const std::string number = BoardWorld::TextOf(tile);
        EXPECT_TRUE(number == "512" || number == "2") << number;
        // The size follows the digit count: 3 for "512", 1 for "2", where the merged "1024" had 4.
        EXPECT_EQ(NumberOf(tile)->characterSize, TileNumberStyle::CharacterSizeFor(number.size()));
        EXPECT_EQ(NumberOf(tile)->color, InkOn(tile));
    }
}

}  // namespace
}  // namespace crease::testing
