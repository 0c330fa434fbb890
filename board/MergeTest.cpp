// The fold's turn and the merge in a real world: the pivot's signs in all four directions, the new
// tiles' numbers, texts and colours, the effect's fades and the haptic tap.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/BoardTestScene.h"
#include "board/FoldRules.h"
#include "engine/app/Haptics.h"
#include "engine/app/RecordingHaptics.h"
#include "services/VibrationManager.h"

namespace crease::testing {
namespace {

std::vector<BoardTile> Sorted(std::vector<BoardTile> tiles) {
    std::sort(tiles.begin(), tiles.end(),
              [](const BoardTile& a, const BoardTile& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    return tiles;
}

struct MergeCase {
    const char* name;
    std::vector<BoardTile> tiles;
    BoardTile swiped;
    Direction direction;
    std::vector<BoardTile> expected;  // sorted by x, then z
    int colourIndex;                  // the tileColors entry the new tiles show
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class Merges : public BoardTestScene, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Merges, ReplaceTheStayingTilesWithDoubledOnes) {
    const MergeCase& c = GetParam();
    Build(c.tiles);
    Swipe(c.swiped.x, c.swiped.z, c.direction);
    ASSERT_TRUE(click->folding);
    ASSERT_FALSE(click->invalidFold);
    Settle();
    runtime.RunFrames(1);  // the new tiles start, reading the numbers from their texts

    EXPECT_EQ(Sorted(Board()), c.expected);
    EXPECT_EQ(counter->playableTiles.size(), c.expected.size());
    EXPECT_EQ(click->numOfSwipes, 1);
    const engine::Color expectedColour = colours->tileColors[static_cast<std::size_t>(c.colourIndex)]->color;
    for (const auto& ref : counter->playableTiles) {
        EXPECT_EQ(ref->tag, "Tile");
        EXPECT_EQ(ref->Layer(), engine::Layers::NameToLayer("Tile"));
        EXPECT_EQ(TextOf(ref.Get()), std::to_string(ref->GetComponent<Tile>()->number));
        EXPECT_EQ(RendererOf(ref.Get())->material()->color, expectedColour);
    }
    // What the rules model predicts, in registration order.
    FoldBoard model(c.tiles);
    model.Swipe(*model.TileAt(c.swiped.x, c.swiped.z), c.direction);
    EXPECT_EQ(Board(), model.Tiles());
}

INSTANTIATE_TEST_SUITE_P(
    Board, Merges,
    ::testing::Values(
        MergeCase{
            "TwoTwos", Row({0.5f, 1.5f}, 0.5f, 2), {0.5f, 0.5f}, Direction::Right, {{1.5f, 0.5f, 4}}, 1},
        MergeCase{"SquareOfEightsRight",
                  {{0.5f, 0.5f, 8}, {1.5f, 0.5f, 8}, {0.5f, 1.5f, 8}, {1.5f, 1.5f, 8}},
                  {0.5f, 0.5f},
                  Direction::Right,
                  {{1.5f, 0.5f, 16}, {1.5f, 1.5f, 16}},
                  3},
        // The middle tile lies on the fold line: nothing lands on it, and it doubles all the same.
        MergeCase{"RowOfThreeOnWholeCoordinates",
                  Row({0, 1, 2}, 0, 4),
                  {0, 0},
                  Direction::Right,
                  {{1, 0, 8}, {2, 0, 8}},
                  2},
        MergeCase{"TwoOf1024",
                  {{0, 0.5f, 1024}, {0, -0.5f, 1024}},
                  {0, 0.5f},
                  Direction::Down,
                  {{0, -0.5f, 2048}},
                  10},
        // 2048 has no doubled number: the staying tile is replaced by a plain template tile.
        MergeCase{"TwoOf2048", Row({-0.5f, 0.5f}, 0, 2048), {0.5f, 0}, Direction::Left, {{-0.5f, 0, 2}}, 0}),
    [](const ::testing::TestParamInfo<MergeCase>& p) { return std::string(p.param.name); });

// The template's number agrees with its text from the moment a tile is made from it, so a merge of
// two 2048s is never a 0: not in the frame of the merge, nor in the undo history recorded then.
class TemplateNumber : public BoardTestScene {};

TEST_F(TemplateNumber, AMergeOfTwo2048sIsATwoFromTheStartAndAfterAnUndo) {
    const std::vector<BoardTile> start = {
        {-0.5f, 1, 2048}, {0.5f, 1, 2048}, {-0.5f, 0, 4}, {-0.5f, -1, 8}, {0.5f, -1, 8}};
    Build(start);
    FoldBoard model(start);
    Swipe(-0.5f, 1, Direction::Right);
    ASSERT_EQ(model.Swipe(*model.TileAt(-0.5f, 1), Direction::Right).outcome, SwipeOutcome::Folded);
    Settle();
    EXPECT_EQ(Board(), model.Tiles()) << "right after the merge";
    Swipe(-0.5f, -1, Direction::Right);
    ASSERT_EQ(model.Swipe(*model.TileAt(-0.5f, -1), Direction::Right).outcome, SwipeOutcome::Folded);
    Settle();
    undo->Undo();
    ASSERT_TRUE(model.Undo());
    Settle();
    EXPECT_EQ(Board(), model.Tiles()) << "after the undo";
    for (const auto& ref : counter->playableTiles) EXPECT_NE(TextOf(ref.Get()), "0");
}

struct TurnCase {
    const char* name;
    Direction direction;
    BoardTile folding;  // the square's tile that swings
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class FoldTurn : public BoardTestScene, public ::testing::WithParamInterface<TurnCase> {};

// With the left-handed signs the folding tile rises off the board, passes over the line and ends
// upside down over the other side; a wrong sign would send it through the board.
TEST_P(FoldTurn, LiftsTheFoldingSideOverTheLine) {
    const TurnCase& c = GetParam();
    Build({{0.5f, 0.5f, 2}, {1.5f, 0.5f, 2}, {0.5f, 1.5f, 2}, {1.5f, 1.5f, 2}});
    engine::Ref<engine::GameObject> swinging = TileObjectAt(c.folding.x, c.folding.z);
    Swipe(c.folding.x, c.folding.z, c.direction);
    float lowest = 1e9f;
    float highest = -1e9f;
    engine::Vec3 last;
    engine::Quat lastRotation;
    while (click->folding && swinging) {
        last = swinging->transform.Position();
        lastRotation = swinging->transform.Rotation();
        lowest = std::min(lowest, last.y);
        highest = std::max(highest, last.y);
        runtime.RunFrames(1);
    }
    EXPECT_GE(lowest, -0.0001f);
    EXPECT_GT(highest, 1.0f);
    // Near the end of the curve the tile is over the line's other side, turned face down.
    const bool crossed = c.direction == Direction::Right  ? last.x > 1.0f
                         : c.direction == Direction::Left ? last.x < 1.0f
                         : c.direction == Direction::Up   ? last.z > 1.0f
                                                          : last.z < 1.0f;
    EXPECT_TRUE(crossed) << last.x << ", " << last.y << ", " << last.z;
    EXPECT_LT((lastRotation * engine::Vec3::Up()).y, -0.9f) << "face down at the end";
    EXPECT_EQ(scene.pivot->transform.Rotation(), engine::Quat::Identity()) << "the pivot is reset";
}

INSTANTIATE_TEST_SUITE_P(Board, FoldTurn,
                         ::testing::Values(TurnCase{"Up", Direction::Up, {0.5f, 0.5f}},
                                           TurnCase{"Down", Direction::Down, {0.5f, 1.5f}},
                                           TurnCase{"Left", Direction::Left, {1.5f, 0.5f}},
                                           TurnCase{"Right", Direction::Right, {0.5f, 0.5f}}),
                         [](const ::testing::TestParamInfo<TurnCase>& p) {
                             return std::string(p.param.name);
                         });

class MergeFeedback : public BoardTestScene {};

TEST_F(MergeFeedback, TheEffectStartsInTheOldColourAndEndsTransparentInTheNew) {
    Build(Row({0.5f, 1.5f}, 0.5f, 2));
    Swipe(0.5f, 0.5f, Direction::Right);
    Settle();
    engine::GameObject* effect = world().Find("MergeEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform.Position(), engine::Vec3(1.5f, 0.08f, 0.5f));
    engine::MaterialPtr material = RendererOf(effect)->material();
    EXPECT_EQ(material->color, colours->tileColors[0]->color) << "the group's old colour";
    EXPECT_NE(material, RendererOf(scene.mergeEffectTemplate)->sharedMaterial) << "the effect's own copy";

    runtime.RunSeconds(0.25f);
    const engine::Color middle = material->color;
    EXPECT_GT(middle.a, 0.0f);
    EXPECT_LT(middle.a, 1.0f);

    const engine::Color target = colours->tileColors[1]->color;
    runtime.RunSeconds(0.35f);
    EXPECT_NEAR(material->color.r, target.r, 1e-5f);
    EXPECT_NEAR(material->color.g, target.g, 1e-5f);
    EXPECT_NEAR(material->color.b, target.b, 1e-5f);
    EXPECT_NEAR(material->color.a, 0.0f, 1e-5f);

    runtime.RunSeconds(0.5f);
    EXPECT_EQ(world().Find("MergeEffect"), nullptr) << "effects remove themselves";
}

TEST_F(MergeFeedback, OneMediumImpactPerMerge) {
    engine::Haptics::SetCurrent(std::make_unique<engine::RecordingHaptics>());
    auto& haptics = static_cast<engine::RecordingHaptics&>(engine::Haptics::Current());
    struct VibrationSwitch {
        VibrationSwitch() { VibrationManager::VibrateOn = true; }
        ~VibrationSwitch() { VibrationManager::VibrateOn = false; }
    } on;
    Build({{0.5f, 0.5f, 8}, {1.5f, 0.5f, 8}, {0.5f, 1.5f, 8}, {1.5f, 1.5f, 8}});
    Swipe(0.5f, 0.5f, Direction::Right);
    Settle();
    EXPECT_EQ(haptics.Requests(),
              (std::vector<engine::HapticsRequest>{{engine::HapticsRequestKind::OneShot, 50}}));
    engine::Haptics::ResetCurrent();
}

}  // namespace
}  // namespace crease::testing
