// The backdrop around the board: the block field has a hole exactly where each tile of the level
// lies and nowhere else, folds later clear nothing, the ground takes the zone's empty-spot colour,
// and the zone follows the level number.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "board/Base.h"
#include "board/Block.h"
#include "board/BlockGenerator.h"
#include "board/BoardTestScene.h"
#include "board/ZoningData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "flow/ScoreManager.h"

namespace crease::testing {
namespace {

using Cell = std::pair<long, long>;  // twice x and twice z, so half coordinates stay whole

Cell CellOf(float x, float z) {
    return {std::lround(x * 2.0f), std::lround(z * 2.0f)};
}

class Backdrop : public BoardTestScene {
  protected:
    std::set<Cell> BlockCells() {
        std::set<Cell> cells;
        engine::Transform* blocks = world().Find("Blocks") ? &world().Find("Blocks")->transform : nullptr;
        if (!blocks) return cells;
        for (engine::Transform* t : blocks->Children())
            if (!t->gameObject()->IsDestroying()) cells.insert(CellOf(t->Position().x, t->Position().z));
        return cells;
    }
};

struct BoardCase {
    const char* name;
    std::vector<BoardTile> tiles;
};

class BackdropHoles : public Backdrop, public ::testing::WithParamInterface<BoardCase> {};

// Shaped like shipped levels: even and odd numbers of rows and columns, a hole inside the board.
TEST_P(BackdropHoles, AreTheBoardsCellsAndNothingElse) {
    const std::vector<BoardTile>& tiles = GetParam().tiles;
    Build(tiles);
    runtime.RunFrames(60);
    const std::set<Cell> left = BlockCells();
    const long columns = std::lround(5 * BackdropScale), rows = std::lround(6 * BackdropScale);
    EXPECT_EQ(left.size() + tiles.size(), static_cast<std::size_t>(columns * rows));
    for (const BoardTile& t : tiles) EXPECT_EQ(left.count(CellOf(t.x, t.z)), 0u) << t.x << ", " << t.z;
    // Centred on the origin to within the half cell that puts the blocks on the board's lattice.
    long minX = 1L << 30, maxX = -(1L << 30), minZ = 1L << 30, maxZ = -(1L << 30);
    for (const Cell& c : left) {
        minX = std::min(minX, c.first);
        maxX = std::max(maxX, c.first);
        minZ = std::min(minZ, c.second);
        maxZ = std::max(maxZ, c.second);
    }
    EXPECT_LE(std::abs(minX + maxX), 2);
    EXPECT_LE(std::abs(minZ + maxZ), 2);
    for (const Cell& c : left) {
        EXPECT_EQ(std::abs(c.first - CellOf(tiles[0].x, 0).first) % 2, 0)
            << "a block off the board's lattice";
        EXPECT_EQ(std::abs(c.second - CellOf(0, tiles[0].z).second) % 2, 0)
            << "a block off the board's lattice";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, BackdropHoles,
    ::testing::Values(
        BoardCase{"OneRowOfTwo", {{-0.5f, 0, 2}, {0.5f, 0, 2}}},
        BoardCase{"ThreeByTwoOffCentre",
                  {{-1.5f, 0.5f, 2}, {-0.5f, 0.5f, 2}, {0.5f, 0.5f, 4}, {-1.5f, -0.5f, 2}, {0.5f, -0.5f, 4}}},
        BoardCase{
            "ThreeByThreeRing",
            {{-1, 1, 2}, {0, 1, 2}, {1, 1, 2}, {-1, 0, 2}, {1, 0, 2}, {-1, -1, 2}, {0, -1, 2}, {1, -1, 2}}}),
    [](const ::testing::TestParamInfo<BoardCase>& p) { return std::string(p.param.name); });

TEST_F(Backdrop, AFoldLaterClearsNoBlockAndTheGroundShowsTheZonesEmptySpotColour) {
    Build({{-0.5f, 0, 2}, {0.5f, 0, 2}});
    runtime.RunFrames(60);
    const std::set<Cell> before = BlockCells();
    Swipe(-0.5f, 0, Direction::Right);
    Settle();
    runtime.RunFrames(30);
    EXPECT_EQ(BlockCells(), before);
    engine::GameObject* ground = world().Find("Base");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetComponent<engine::MeshRenderer>()->sharedMaterial->color,
              scene.zoningData->GetCurrentZone().emptySpotColor);
}

// Once the field is cut, a block is a still trigger: it keeps its collider (a tile placed later
// would still be inside one), gives up the body that only served the cut, and its layer meets
// neither other blocks nor the swipe's slab under the whole field.
TEST_F(Backdrop, AfterTheCutTheBlocksAreStillTriggersThatMeetOnlyTheTiles) {
    Build({{-0.5f, 0, 2}, {0.5f, 0, 2}});
    runtime.RunFrames(60);
    engine::GameObject* blocks = world().Find("Blocks");
    ASSERT_NE(blocks, nullptr);
    ASSERT_GT(blocks->transform.ChildCount(), 0);
    const engine::GameObject* plane = world().Find("RaycastPlane");
    ASSERT_NE(plane, nullptr);
    const int tileLayer = engine::Layers::NameToLayer("Tile");
    for (engine::Transform* t : blocks->transform.Children()) {
        const engine::GameObject* block = t->gameObject();
        const auto* trigger = block->GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        EXPECT_EQ(block->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_EQ(block->GetComponent<Block>(), nullptr);
        EXPECT_FALSE(engine::Layers::Collides(block->Layer(), plane->Layer()));
        EXPECT_FALSE(engine::Layers::Collides(block->Layer(), block->Layer()));
        EXPECT_TRUE(engine::Layers::Collides(block->Layer(), tileLayer));
    }
}

TEST(ZoningDataTest, TheZoneFollowsTheLevelNumberInStepsAndCycles) {
    ZoningData data;
    data.zoningInterval = 5;
    for (int i = 0; i < 3; ++i) data.zones.push_back({engine::Material::Create("z" + std::to_string(i)), {}});
    auto zoneOf = [&](int level) { return data.ZoneForLevel(level).backgroundMaterial->name; };
    EXPECT_EQ(zoneOf(1), "z0");
    EXPECT_EQ(zoneOf(4), "z0");
    EXPECT_EQ(zoneOf(5), "z1");
    EXPECT_EQ(zoneOf(14), "z2");
    EXPECT_EQ(zoneOf(15), "z0") << "three zones of five levels: level 15 is back at the first";
    const int saved = ScoreManager::Level;
    ScoreManager::Level = 10;
    EXPECT_EQ(data.GetCurrentZone().backgroundMaterial->name, "z2");
    ScoreManager::Level = saved;
}

TEST(ZoningDataTest, TheShippedZonesReadAndABrokenFileFallsBackWithAClearError) {
    std::string error;
    const auto shipped = ZoningData::Load(std::string(CREASE_SOURCE_DIR) + "/assets/data/ZoningData.json");
    EXPECT_GE(shipped->zones.size(), 4u);
    for (const auto& [text, problem] : std::vector<std::pair<std::string, std::string>>{
             {"[]", "expected a JSON object"},
             {R"({"zoningInterval": 0, "zones": []})", "zoningInterval"},
             {R"({"zoningInterval": 5, "zones": []})", "\"zones\""},
             {R"({"zoningInterval": 5, "zones": [{"blockColor": "red"}]})", "zones[0]: \"blockColor\""}}) {
        EXPECT_FALSE(ZoningData::Parse(text, "Z.json", error).has_value()) << text;
        EXPECT_NE(error.find("Z.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(problem), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace crease::testing
