// Tiles in a real world: registration, numbers read from the child text, and the connected-group
// search through physics queries, in the order the swipe relies on.
#include "board/Tile.h"

#include <gtest/gtest.h>

#include "board/BoardTestScene.h"

namespace crease::testing {
namespace {

struct Cell {
    float x;
    float z;
    bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "(" << c.x << ", " << c.z << ")";
}

struct GroupCase {
    const char* name;
    std::vector<BoardTile> tiles;
    Cell swiped;
    std::vector<Cell> expected;  // in search order
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

class GroupSearch : public BoardTestScene, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupSearch, FindsTheGroupInDepthFirstOrder) {
    const GroupCase& c = GetParam();
    Build(c.tiles);
    Tile* swiped = TileAt(c.swiped.x, c.swiped.z);
    ASSERT_NE(swiped, nullptr);
    std::vector<Cell> found;
    for (Tile* t : swiped->GetConnectedTiles({})) {
        engine::Vec3 p = t->transform().Position();
        found.push_back({p.x, p.z});
    }
    EXPECT_EQ(found, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Board, GroupSearch,
    ::testing::Values(
        GroupCase{"TwoEqualTilesNeighbourFirst",
                  Row({0.5f, 1.5f}, 0.5f, 2),
                  {0.5f, 0.5f},
                  {{1.5f, 0.5f}, {0.5f, 0.5f}}},
        // (0,0) swiped: up the stem first, back down to the corner, then along the foot.
        GroupCase{"LOfFive",
                  {{0, 0, 4}, {0, 1, 4}, {0, 2, 4}, {1, 0, 4}, {2, 0, 4}},
                  {0, 0},
                  {{0, 1}, {0, 2}, {0, 0}, {1, 0}, {2, 0}}},
        GroupCase{"LOfFiveSwipedAtTheFoot",
                  {{0, 0, 4}, {0, 1, 4}, {0, 2, 4}, {1, 0, 4}, {2, 0, 4}},
                  {2, 0},
                  {{1, 0}, {0, 0}, {0, 1}, {0, 2}, {2, 0}}},
        GroupCase{"NoMatchingNeighbourIsEmpty",
                  {{0, 0, 2}, {1, 0, 4}, {-1, 0, 8}, {0, 1, 16}, {0, -1, 32}},
                  {0, 0},
                  {}},
        // Equal numbers that do not touch (a gap of one cell) are not a group.
        GroupCase{"GapBreaksTheGroup", Row({0, 2}, 0, 2), {0, 0}, {}},
        // The relation holds between neighbours: 2-2 joins, 2-4 does not, so the far 2 stays out.
        GroupCase{
            "OtherNumberBlocks", {{0, 0, 2}, {1, 0, 2}, {2, 0, 4}, {3, 0, 2}}, {0, 0}, {{1, 0}, {0, 0}}}),
    [](const ::testing::TestParamInfo<GroupCase>& p) { return std::string(p.param.name); });

class TileMaterialRule : public BoardTestScene {};

TEST_F(TileMaterialRule, ASharedMaterialJoinsOtherNumbersUntilATileOwnsItsCopy) {
    Build({{0.5f, 0.5f, 4}, {1.5f, 0.5f, 8}});
    engine::GameObject* four = TileObjectAt(0.5f, 0.5f);
    engine::GameObject* eight = TileObjectAt(1.5f, 0.5f);
    // The history read every material when it started, so each tile owns a copy: numbers decide.
    EXPECT_TRUE(four->GetComponent<Tile>()->GetConnectedTiles({}).empty());

    engine::MaterialPtr shared = engine::Material::Create("shared");
    RendererOf(four)->sharedMaterial = shared;
    RendererOf(eight)->sharedMaterial = shared;
    EXPECT_EQ(four->GetComponent<Tile>()->GetConnectedTiles({}).size(), 2u);

    // Reading the per-tile material gives the 8 its own copy; from then on it matches only itself.
    RendererOf(eight)->material();
    EXPECT_TRUE(four->GetComponent<Tile>()->GetConnectedTiles({}).empty());
    EXPECT_TRUE(eight->GetComponent<Tile>()->GetConnectedTiles({}).empty());
}

class TileLifecycle : public BoardTestScene {};

TEST_F(TileLifecycle, RegistersInCreationOrderAndReadsItsNumberWhenStarted) {
    Build({{0, 1, 8}, {1, 1, 2}, {0, 0, 1024}});
    EXPECT_EQ(Board(), (std::vector<BoardTile>{{0, 1, 8}, {1, 1, 2}, {0, 0, 1024}}));
    Tile* t = TileAt(1, 1);
    ASSERT_EQ(t->connectedTilePositions.size(), 4u);
    EXPECT_EQ(t->connectedTilePositions[0], engine::Vec3(1, 0, 2));
    EXPECT_EQ(t->connectedTilePositions[1], engine::Vec3(1, 0, 0));
    EXPECT_EQ(t->connectedTilePositions[2], engine::Vec3(0, 0, 1));
    EXPECT_EQ(t->connectedTilePositions[3], engine::Vec3(2, 0, 1));
    EXPECT_EQ(t->tileCounter.Get(), counter);
}

TEST_F(TileLifecycle, ATextThatIsNoNumberKeepsTheNumberWithAWarning) {
    Build({{0, 0, 2}});
    engine::GameObject* copy = world().Instantiate(scene.tileTemplate, {3, 0, 0}, engine::Quat::Identity(),
                                                   &world().Find("Tiles")->transform);
    copy->GetComponentInChildren<engine::TextMesh>(true)->text = "two";
    runtime.RunFrames(1);
    // The template's own number, which agrees with the text it was made with.
    EXPECT_EQ(copy->GetComponent<Tile>()->number, 2);
    EXPECT_EQ(LogCount("Tile \"Tile\": its text \"two\" is not a whole number; the tile keeps the number 2"),
              1);
}

}  // namespace
}  // namespace crease::testing
