// The press highlight through the real input path: the tiles lit while the pointer is down are the
// group a swipe from there folds, they go out on release, a fold or a cancelled finger, and the
// keyboard's cursor lights the group under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "board/BoardCursor.h"
#include "board/BoardTestScene.h"
#include "board/FoldRules.h"
#include "board/PressHighlight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace crease::testing {
namespace {

using Cells = std::set<std::pair<float, float>>;

class PressHighlightTest : public BoardTestScene {
  protected:
    PressHighlight* Highlight() { return world().FindObjectOfType<PressHighlight>(); }

    Cells Lit() {
        Cells cells;
        for (const auto& ref : Highlight()->LitTiles()) {
            const engine::GameObject* o = ref.Get();
            EXPECT_NE(o, nullptr) << "a lit tile is gone";
            if (o) cells.insert({o->transform.Position().x, o->transform.Position().z});
        }
        return cells;
    }
    // The marks drawn: where the active rims stand.
    Cells Rims() {
        Cells cells;
        for (engine::Transform* t : Highlight()->transform().Children()) {
            const engine::GameObject* o = t->gameObject();
            if (o->ActiveInHierarchy() && o->name == "PressRim")
                cells.insert({o->transform.Position().x, o->transform.Position().z});
        }
        return cells;
    }
    // The group the rules give for the tile at (x, z); none where a swipe would fold nothing.
    Cells RulesGroup(float x, float z) {
        std::vector<BoardTile> board = Board();
        Cells cells;
        std::optional<std::size_t> at = TileAtPoint(board, x, z);
        if (!at) return cells;
        std::vector<std::size_t> group = ConnectedGroup(board, *at);
        if (group.size() < 2) return cells;
        for (std::size_t i : group) cells.insert({board[i].x, board[i].z});
        return cells;
    }
};

// An L of 2s, a pair of 4s, and a lone 8.
const std::vector<BoardTile> Mixed = {{-1.5f, 0.5f, 2}, {-0.5f, 0.5f, 2}, {-1.5f, -0.5f, 2},
                                      {0.5f, 0.5f, 4},  {0.5f, -0.5f, 4}, {1.5f, -0.5f, 8}};

TEST_F(PressHighlightTest, APressLightsTheGroupASwipeFromThereWouldFoldUntilRelease) {
    Build(Mixed);
    engine::InputSystem& input = runtime.input();
    for (const auto& [x, z] : {std::pair{-1.5f, -0.5f}, std::pair{0.5f, 0.5f}, std::pair{1.5f, -0.5f}}) {
        SCOPED_TRACE(::testing::Message() << "pressed at " << x << ", " << z);
        input.QueuePointerDown(ScreenPointOf(x, z));
        runtime.RunFrames(1);
        const Cells expected = RulesGroup(x, z);
        EXPECT_EQ(Lit(), expected);
        EXPECT_EQ(Rims(), expected) << "a rim under every lit tile and nowhere else";
        EXPECT_TRUE(Highlight()->Pressed());
        // A tremble of the held pointer changes nothing; a tap folds nothing.
        input.QueuePointerMove(ScreenPointOf(x, z) + engine::Vec2{12, -5});
        runtime.RunFrames(3);
        EXPECT_EQ(Lit(), expected);
        input.QueuePointerUp(ScreenPointOf(x, z) + engine::Vec2{12, -5});
        runtime.RunFrames(1);
        EXPECT_TRUE(Lit().empty());
        EXPECT_TRUE(Rims().empty());
    }
    EXPECT_EQ(RulesGroup(1.5f, -0.5f), Cells{}) << "the lone 8 folds nothing, so nothing lit";
    EXPECT_EQ(RulesGroup(0.5f, 0.5f), (Cells{{0.5f, 0.5f}, {0.5f, -0.5f}}));
}

TEST_F(PressHighlightTest, AFingerSwipeFoldsAsWithoutItAndTheLightGoesWithTheFold) {
    Build(Mixed);
    FoldBoard model(Board());
    engine::InputSystem& input = runtime.input();
    const engine::Vec2 start = ScreenPointOf(0.5f, 0.5f);
    input.QueueFingerDown(1, start);
    runtime.RunFrames(1);
    EXPECT_EQ(Lit().size(), 2u);
    // Over the tile below, the group is still the one where the finger went down.
    input.QueueFingerMove(1, start + engine::Vec2{0, -100});
    runtime.RunFrames(1);
    ASSERT_FALSE(click->folding);
    EXPECT_EQ(Lit(), (Cells{{0.5f, 0.5f}, {0.5f, -0.5f}}));
    input.QueueFingerMove(1, start + engine::Vec2{0, -200});
    input.QueueFingerUp(1, start + engine::Vec2{0, -200});
    runtime.RunFrames(1);
    EXPECT_TRUE(click->folding);
    EXPECT_TRUE(Lit().empty()) << "out as the tiles start to move";
    Settle();
    const std::size_t at = *model.TileAt(0.5f, 0.5f);
    model.Swipe(at, Direction::Down);
    std::vector<BoardTile> played = Board();
    std::vector<BoardTile> expected = model.Tiles();
    auto order = [](const BoardTile& a, const BoardTile& b) {
        return std::tie(a.x, a.z, a.number) < std::tie(b.x, b.z, b.number);
    };
    std::sort(played.begin(), played.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(played, expected);
    EXPECT_TRUE(Lit().empty());

    // A finger the system cancels takes its light with it.
    input.QueueFingerDown(2, ScreenPointOf(-0.5f, 0.5f));
    runtime.RunFrames(1);
    EXPECT_FALSE(Lit().empty());
    input.QueueFingerCancel(2);
    runtime.RunFrames(1);
    EXPECT_TRUE(Lit().empty());
}

TEST_F(PressHighlightTest, APressOnTheUIOverTheBoardLightsNothing) {
    Build(Mixed);
    auto* canvas = world().CreateObject("Canvas")->AddComponent<engine::Canvas>();
    engine::GameObject* button = world().CreateObject("Button", &canvas->transform());
    auto* rect = button->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetSizeDelta({80, 80});
    const engine::Vec2 at = ScreenPointOf(-1.5f, 0.5f);
    button->transform.SetPosition({at.x, at.y, 0});
    button->AddComponent<engine::Image>();
    ASSERT_NE(engine::UISystem::Raycast(world(), at).object, nullptr);
    runtime.input().QueuePointerDown(at);
    runtime.RunFrames(1);
    EXPECT_TRUE(Lit().empty());
    EXPECT_FALSE(Highlight()->Pressed());
    runtime.input().QueuePointerUp(at);
    runtime.RunFrames(1);
    button->SetActive(false);
    runtime.input().QueuePointerDown(at);
    runtime.RunFrames(1);
    EXPECT_EQ(Lit().size(), 3u) << "the same press with the button gone lights the L";
}

TEST_F(PressHighlightTest, TheKeyboardCursorLightsTheGroupUnderIt) {
    Build(Mixed);
    auto* cursor = world().FindObjectOfType<BoardCursor>();
    ASSERT_NE(cursor, nullptr);
    runtime.RunFrames(1);
    EXPECT_TRUE(Lit().empty()) << "a hidden cursor lights nothing";
    cursor->Show();
    engine::Vec3 cell;
    for (int step = 0; step < 4; ++step) {
        runtime.RunFrames(1);
        ASSERT_TRUE(cursor->Target(cell));
        SCOPED_TRACE(::testing::Message() << "cursor at " << cell.x << ", " << cell.z);
        EXPECT_EQ(Lit(), RulesGroup(cell.x, cell.z));
        EXPECT_EQ(Rims(), RulesGroup(cell.x, cell.z));
        cursor->Move(step < 2 ? -1 : 1, step % 2 == 0 ? -1 : 0);
    }
    // A press takes over from the cursor, and gives the light back on release.
    cursor->Move(-1, 0);
    runtime.RunFrames(1);
    ASSERT_TRUE(cursor->Target(cell));
    const Cells underCursor = RulesGroup(cell.x, cell.z);
    runtime.input().QueuePointerDown(ScreenPointOf(0.5f, -0.5f));
    runtime.RunFrames(1);
    EXPECT_EQ(Lit(), RulesGroup(0.5f, -0.5f));
    runtime.input().QueuePointerUp(ScreenPointOf(0.5f, -0.5f));
    runtime.RunFrames(2);
    EXPECT_EQ(Lit(), underCursor);
}

}  // namespace
}  // namespace crease::testing
