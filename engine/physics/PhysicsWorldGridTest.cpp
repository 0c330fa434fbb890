// The query grid against the general path: every box query is asked twice of the same world, once
// with the grid and once without, and the answers must be the same lists. The rows cover what the
// board relies on (neighbour points, shared edges and corners, touching faces, the 0.02 margin
// Bullet's bounds carry, creation order), and the grid's own bookkeeping: colliders moved,
// removed, disabled, turned, rescaled, given bodies, changed layers and triggers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

Pose At(Vec3 p, Quat q = Quat::Identity(), Vec3 s = {1, 1, 1}) {
    return {p, q, s};
}

class PhysicsGrid : public ::testing::Test {
  protected:
    void SetUp() override {
        Layers::Reset();
        tile = Layers::NameToLayer("Tile");
        other = Layers::NameToLayer("Raycast Only");
    }
    void TearDown() override {
        Layers::Reset();
        Log::SetEcho(true);
    }

    ColliderId AddTile(Vec3 c, Vec3 size = {1, 0.1f, 1}) {
        return world.AddCollider(ColliderDesc::Box(size).Layer(tile), At(c));
    }

    // The general path's answer, then the grid's; both must agree. Returns the answer and whether
    // the grid gave it.
    struct Answer {
        std::vector<ColliderId> ids;
        bool byGrid = false;
    };
    Answer Ask(Vec3 c, Vec3 h, Quat q = Quat::Identity(), std::uint32_t mask = 0,
               QueryTriggers triggers = QueryTriggers::Collide) {
        if (mask == 0) mask = Layers::Bit(tile);
        world.SetQueryGrid(false);
        const std::vector<ColliderId> general = world.OverlapBox(c, h, q, mask, triggers);
        world.SetQueryGrid(true);
        const std::uint64_t before = world.QueryPaths().grid;
        Answer a;
        a.ids = world.OverlapBox(c, h, q, mask, triggers);
        a.byGrid = world.QueryPaths().grid > before;
        EXPECT_EQ(a.ids, general) << "at (" << c.x << ", " << c.y << ", " << c.z << ") half (" << h.x << ", "
                                  << h.y << ", " << h.z << ")";
        return a;
    }

    PhysicsWorld world;
    int tile = 0;
    int other = 0;
};

// A 6 x 6 board of touching unit tiles on half coordinates, added in a scrambled order, with a
// hole; the table's rows are asked of it.
TEST_F(PhysicsGrid, TheTableOfBoardQueriesAnswersAsTheGeneralPath) {
    std::vector<Vec3> cells;
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x)
            if (!(x == 3 && z == 2)) cells.push_back({x + 0.5f, 0, z + 0.5f});
    std::mt19937 rng(11);
    std::shuffle(cells.begin(), cells.end(), rng);
    std::vector<ColliderId> made;
    for (const Vec3& c : cells) made.push_back(AddTile(c));

    constexpr std::size_t kEither = ~std::size_t{0};  // a rounding decides; both paths must agree

    struct Row {
        const char* name;
        Vec3 center;
        Vec3 half;
        std::size_t found;
    };
    const Vec3 n{0.1f, 0.1f, 0.1f};
    const Row rows[] = {
        {"a neighbour point", {1.5f, 0, 2.5f}, n, 1},
        {"the hole", {3.5f, 0, 2.5f}, n, 0},
        {"beyond the edge", {-0.5f, 0, 2.5f}, n, 0},
        {"above the board", {1.5f, 1, 1.5f}, n, 0},
        {"a shared edge in x", {2.0f, 0, 1.5f}, n, 2},
        {"a shared edge in z", {4.5f, 0, 3.0f}, n, 2},
        {"a shared corner", {2.0f, 0, 2.0f}, n, 4},
        {"a corner beside the hole", {3.0f, 0, 3.0f}, n, 3},
        {"touching the outer face", {6.1f, 0, 0.5f}, n, 0},
        {"touching the top", {0.5f, 0.15f, 0.5f}, n, 0},
        {"touching the bottom", {0.5f, -0.15f, 0.5f}, n, 0},
        {"within Bullet's margin of the face", {6.11f, 0, 0.5f}, n, 0},
        {"just inside the margin", {6.099f, 0, 0.5f}, n, 1},
        {"a full cell beyond the edge touches it", {6.5f, 0, 0.5f}, {0.5f, 0.1f, 0.5f}, 0},
        {"a full cell on a tile touches its neighbours", {1.5f, 0, 1.5f}, {0.5f, 0.05f, 0.5f}, 1},
        {"a hair more than a full cell", {1.5f, 0, 1.5f}, {0.5002f, 0.05f, 0.5f}, 3},
        {"overlap of about the touch tolerance", {6.0999f, 0, 0.5f}, n, kEither},
        {"the selection box at a centre", {1.5f, 0, 1.5f}, {1, 1, 1}, 9},
        {"the selection box beside the hole", {3.5f, 0, 2.5f}, {1, 1, 1}, 8},
        {"the selection box on an edge", {2.0f, 0, 2.0f}, {1, 1, 1}, 4},
        {"a flat sliver along a row", {3.0f, 0, 0.5f}, {3, 0.01f, 0.01f}, 6},
        {"a zero-size query inside a tile", {0.5f, 0, 0.5f}, {0, 0, 0}, 1},
        {"a zero-size query on an edge", {1.0f, 0, 0.5f}, {0, 0, 0}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Answer a = Ask(row.center, row.half);
        if (row.found != kEither) {
            EXPECT_EQ(a.ids.size(), row.found);
        }
        EXPECT_TRUE(a.byGrid);
        std::vector<std::size_t> positions;
        for (ColliderId id : a.ids)
            positions.push_back(std::find(made.begin(), made.end(), id) - made.begin());
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    }
}

TEST_F(PhysicsGrid, AnswersComeInCreationOrderWithoutRepeats) {
    // Tiles larger than a cell sit in several cells, and a selection box reads several cells.
    std::vector<ColliderId> made;
    std::vector<Vec3> cells;
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x) cells.push_back({x * 2.0f, 0, z * 2.0f});
    std::mt19937 rng(3);
    std::shuffle(cells.begin(), cells.end(), rng);
    for (const Vec3& c : cells) made.push_back(AddTile(c, {2, 0.1f, 2}));
    Answer a = Ask({2, 0, 2}, {1.5f, 1, 1.5f});
    ASSERT_TRUE(a.byGrid);
    ASSERT_EQ(a.ids.size(), 9u);
    std::vector<std::size_t> positions;
    for (ColliderId id : a.ids) positions.push_back(std::find(made.begin(), made.end(), id) - made.begin());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(std::adjacent_find(a.ids.begin(), a.ids.end()), a.ids.end());
}

TEST_F(PhysicsGrid, WholeCoordinatesAndOtherSizesAgreeEverywhere) {
    // A sweep of query points a fifth of a unit apart, two query sizes, over boards of whole and
    // half coordinates, touching and gapped tiles.
    struct Family {
        float size;
        float origin;
    };
    for (Family f : {Family{1.0f, 0.0f}, Family{1.0f, 0.5f}, Family{0.98f, 0.0f}, Family{0.9f, 0.5f},
                     Family{1.5f, 0.25f}}) {
        SCOPED_TRACE("size " + std::to_string(f.size) + " origin " + std::to_string(f.origin));
        world.SetQueryGrid(true);
        std::vector<ColliderId> made;
        for (int z = -2; z < 3; ++z)
            for (int x = -2; x < 3; ++x)
                made.push_back(AddTile({f.origin + x, 0, f.origin + z}, {f.size, 0.1f, f.size}));
        for (float half : {0.1f, 0.5f, 1.0f})
            for (int i = -20; i <= 20; ++i)
                for (int k = -20; k <= 20; ++k) {
                    Answer a = Ask({i * 0.2f, 0, k * 0.2f}, {half, half, half});
                    ASSERT_TRUE(a.byGrid);
                    if (HasFailure()) return;
                }
        for (ColliderId id : made) world.Remove(id);
    }
}

TEST_F(PhysicsGrid, MovedTilesAreFoundWhereTheyAreNow) {
    ColliderId a = AddTile({0.5f, 0, 0.5f});
    ColliderId b = AddTile({1.5f, 0, 0.5f});
    ASSERT_TRUE(world.InQueryGrid(a));
    world.SetPose(a, At({7.5f, 0, 3.5f}));
    EXPECT_TRUE(world.InQueryGrid(a));
    EXPECT_TRUE(Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids.empty());
    EXPECT_EQ(Ask({7.5f, 0, 3.5f}, {0.1f, 0.1f, 0.1f}).ids, std::vector<ColliderId>{a});
    // Onto the other tile's place and half over it: both, the older first.
    world.SetPose(a, At({1.5f, 0, 0.5f}));
    EXPECT_EQ(Ask({1.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids, (std::vector<ColliderId>{a, b}));
    world.SetPose(a, At({2.0f, 0, 0.5f}));
    EXPECT_EQ(Ask({1.8f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids, (std::vector<ColliderId>{a, b}));
    EXPECT_EQ(Ask({2.4f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids, std::vector<ColliderId>{a});
    // Far away, beyond what the grid holds: it leaves the grid and its layer walks the tree.
    world.SetPose(a, At({5e6f, 0, 0}));
    EXPECT_FALSE(world.InQueryGrid(a));
    Answer far = Ask({5e6f, 0, 0}, {0.1f, 0.1f, 0.1f});
    EXPECT_EQ(far.ids, std::vector<ColliderId>{a});
    EXPECT_FALSE(far.byGrid);
    world.SetPose(a, At({0.5f, 0, 0.5f}));
    EXPECT_TRUE(world.InQueryGrid(a));
    EXPECT_TRUE(Ask({1.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).byGrid);
}

TEST_F(PhysicsGrid, RemovedTilesAreGoneAndReusedSlotsAreNewest) {
    std::vector<ColliderId> made;
    for (int x = 0; x < 5; ++x) made.push_back(AddTile({x + 0.5f, 0, 0.5f}));
    world.Remove(made[1]);
    world.Remove(made[3]);
    EXPECT_FALSE(world.InQueryGrid(made[1]));
    EXPECT_TRUE(Ask({1.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids.empty());
    EXPECT_EQ(Ask({2.5f, 0, 0.5f}, {1, 1, 1}).ids, (std::vector<ColliderId>{made[2]}));
    // The new tiles take the freed slots (the latest freed first) yet come after the older ones.
    ColliderId late = AddTile({1.5f, 0, 0.5f});
    ColliderId later = AddTile({3.5f, 0, 0.5f});
    EXPECT_EQ(Ask({2.5f, 0, 0.5f}, {1, 1, 1}).ids, (std::vector<ColliderId>{made[2], late, later}));
    EXPECT_EQ(Ask({2.0f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids, (std::vector<ColliderId>{made[2], late}));
}

TEST_F(PhysicsGrid, TurnedTilesLeaveTheGridAndTheirLayerWalksTheTree) {
    ColliderId a = AddTile({0.5f, 0, 0.5f});
    ColliderId b = AddTile({1.5f, 0, 0.5f});
    for (Quat q : {Quat::Euler({0, 90, 0}), Quat::Euler({0, 30, 0}), Quat::Euler({0, 0, 180}),
                   Quat::Euler({0.001f, 0, 0}), Quat{0, 1, 0, 0}}) {
        world.SetPose(b, At({1.5f, 0, 0.5f}, q));
        EXPECT_FALSE(world.InQueryGrid(b));
        Answer edge = Ask({1.0f, 0, 0.5f}, {0.1f, 0.1f, 0.1f});
        EXPECT_FALSE(edge.byGrid);
        EXPECT_EQ(edge.ids.size(), 2u);
        EXPECT_EQ(edge.ids.front(), a);
        // Other layers are not held back by it.
        world.AddCollider(ColliderDesc::Box({1, 1, 1}).Layer(other), At({9, 0, 9}));
        EXPECT_TRUE(Ask({9, 0, 9}, {0.1f, 0.1f, 0.1f}, Quat::Identity(), Layers::Bit(other)).byGrid);
    }
    // Straight again: back in the grid.
    world.SetPose(b, At({1.5f, 0, 0.5f}));
    EXPECT_TRUE(world.InQueryGrid(b));
    EXPECT_TRUE(Ask({1.0f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).byGrid);
    // A turned query never takes the grid.
    Answer turned = Ask({1.0f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, Quat::Euler({0, 45, 0}));
    EXPECT_FALSE(turned.byGrid);
    EXPECT_EQ(turned.ids.size(), 2u);
    EXPECT_FALSE(Ask({1.0f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, Quat{0, 1, 0, 0}).byGrid);
    // The identity written as its negative is still no turn.
    EXPECT_TRUE(Ask({1.0f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, Quat{0, 0, 0, -1}).byGrid);
}

TEST_F(PhysicsGrid, EvenExactTurnsLeaveTheGrid) {
    // Half a turn about y written exactly makes axes of -x, y and -z: still along the world's, but
    // the grid holds only boxes that are not turned at all.
    ColliderId a =
        world.AddCollider(ColliderDesc::Box({3, 0.1f, 1}).Layer(tile), At({0, 0, 0}, Quat{0, 1, 0, 0}));
    EXPECT_FALSE(world.InQueryGrid(a));
    for (float x = -2.0f; x <= 2.0f; x += 0.25f) EXPECT_FALSE(Ask({x, 0, 0.3f}, {0.1f, 0.1f, 0.1f}).byGrid);
    // Whatever the rounding of a quarter turn, both paths agree about the box it leaves.
    const float h = std::sqrt(0.5f);
    world.SetPose(a, At({0, 0, 0}, Quat{0, h, 0, h}));
    EXPECT_FALSE(world.InQueryGrid(a));
    for (float z = -2.0f; z <= 2.0f; z += 0.25f) Ask({0, 0, z}, {0.1f, 0.1f, 0.1f});
    for (float x = -2.0f; x <= 2.0f; x += 0.25f) Ask({x, 0, 0}, {0.1f, 0.1f, 0.1f});
    world.SetPose(a, At({0, 0, 0}));
    EXPECT_TRUE(world.InQueryGrid(a));
}

TEST_F(PhysicsGrid, DisabledTilesAreFoundByNeither) {
    ColliderId a = AddTile({0.5f, 0, 0.5f});
    world.SetEnabled(a, false);
    EXPECT_FALSE(world.InQueryGrid(a));
    Answer off = Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f});
    EXPECT_TRUE(off.ids.empty());
    EXPECT_TRUE(off.byGrid);  // a disabled collider holds no layer back
    world.SetEnabled(a, true);
    EXPECT_EQ(Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids, std::vector<ColliderId>{a});
}

TEST_F(PhysicsGrid, BodiesAndLargeCollidersAreOutsidersOfTheirLayer) {
    ColliderId a = AddTile({0.5f, 0, 0.5f});
    // The board's ray plane: far larger than the grid keeps, on its own layer.
    ColliderId plane =
        world.AddCollider(ColliderDesc::Box({500, 0.02f, 500}).Layer(other), At({0, -0.1f, 0}));
    EXPECT_FALSE(world.InQueryGrid(plane));
    EXPECT_TRUE(Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).byGrid);
    Answer all = Ask({0.5f, 0, 0.5f}, {0.1f, 0.05f, 0.1f}, Quat::Identity(), Layers::AllLayers);
    EXPECT_FALSE(all.byGrid);
    EXPECT_EQ(all.ids, (std::vector<ColliderId>{a}));  // the plane lies below, out of reach
    EXPECT_EQ(Ask({0.5f, -0.1f, 0.5f}, {0.1f, 0.05f, 0.1f}, Quat::Identity(), Layers::AllLayers).ids,
              (std::vector<ColliderId>{plane}));

    // A body on the tiles' layer, kinematic or not, sends the layer's queries down the tree.
    ColliderId body =
        world.AddBody(ColliderDesc::Box({1, 1, 1}).Layer(tile), At({3.5f, 0, 0.5f}), BodyDesc{});
    EXPECT_FALSE(world.InQueryGrid(body));
    Answer withBody = Ask({3.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f});
    EXPECT_FALSE(withBody.byGrid);
    EXPECT_EQ(withBody.ids, std::vector<ColliderId>{body});
    world.SetKinematic(body, true);
    EXPECT_FALSE(Ask({3.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).byGrid);
    world.RemoveRigidBody(body);
    EXPECT_TRUE(world.InQueryGrid(body));
    EXPECT_TRUE(Ask({3.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).byGrid);
    // A static tile that gets a body leaves the grid too.
    world.AddRigidBody(a, BodyDesc{});
    EXPECT_FALSE(world.InQueryGrid(a));
    EXPECT_FALSE(Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).byGrid);
    world.Remove(a);
    EXPECT_TRUE(Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).byGrid);
}

TEST_F(PhysicsGrid, ShapesScalesLayersAndTriggersFollow) {
    ColliderId a = AddTile({0.5f, 0, 0.5f});
    // Scaled up three times in x, mirrored in z.
    world.SetPose(a, At({0.5f, 0, 0.5f}, Quat::Identity(), {3, 1, -1}));
    EXPECT_TRUE(world.InQueryGrid(a));
    EXPECT_EQ(Ask({1.9f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids, std::vector<ColliderId>{a});
    EXPECT_TRUE(Ask({2.1f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids.empty());
    // A new size.
    world.SetShape(a, ColliderDesc::Box({1, 0.1f, 4}));
    EXPECT_EQ(Ask({0.5f, 0, 2.4f}, {0.1f, 0.1f, 0.1f}).ids, std::vector<ColliderId>{a});
    // A sphere is for the tree.
    world.SetShape(a, ColliderDesc::Sphere(0.5f));
    EXPECT_FALSE(world.InQueryGrid(a));
    EXPECT_FALSE(Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).byGrid);
    world.SetShape(a, ColliderDesc::Box({1, 0.1f, 1}));
    EXPECT_TRUE(world.InQueryGrid(a));
    // Another layer: gone from the tile mask, found on its own.
    world.SetLayer(a, other);
    EXPECT_TRUE(Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}).ids.empty());
    EXPECT_EQ(Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, Quat::Identity(), Layers::Bit(other)).ids,
              std::vector<ColliderId>{a});
    // A trigger: seen unless the query ignores triggers.
    world.SetTrigger(a, true);
    const std::uint32_t mask = Layers::Bit(other);
    EXPECT_EQ(Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, Quat::Identity(), mask).ids,
              std::vector<ColliderId>{a});
    Answer ignoring = Ask({0.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}, Quat::Identity(), mask, QueryTriggers::Ignore);
    EXPECT_TRUE(ignoring.ids.empty());
    EXPECT_TRUE(ignoring.byGrid);
}

TEST_F(PhysicsGrid, LargeQueriesAndDegenerateTilesAgree) {
    Log::SetEcho(false);
    for (int x = 0; x < 12; ++x) AddTile({x + 0.5f, 0, 0.5f});
    // Over many cells: the tree answers.
    Answer wide = Ask({6, 0, 0.5f}, {6, 1, 6});
    EXPECT_FALSE(wide.byGrid);
    EXPECT_EQ(wide.ids.size(), 12u);
    // A tile of no size is found only where it lies strictly inside the query.
    ColliderId flat = world.AddCollider(ColliderDesc::Box({0, 0, 0}).Layer(tile), At({20, 0, 20}));
    EXPECT_TRUE(world.InQueryGrid(flat));
    EXPECT_EQ(Ask({20, 0, 20}, {0.1f, 0.1f, 0.1f}).ids, std::vector<ColliderId>{flat});
    EXPECT_TRUE(Ask({20.1f, 0, 20}, {0.1f, 0.1f, 0.1f}).ids.empty());
    // A sphere query is never the grid's.
    world.SetQueryGrid(true);
    const std::uint64_t before = world.QueryPaths().grid;
    world.OverlapSphere({0.5f, 0, 0.5f}, 0.2f, Layers::Bit(tile));
    EXPECT_EQ(world.QueryPaths().grid, before);
}

TEST_F(PhysicsGrid, RandomEditsAndQueriesAgreeThroughout) {
    // Random tiles on a half-unit lattice, of random sizes; random moves, turns, removals, layer
    // and enable switches, each followed by a burst of random queries.
    std::mt19937 rng(2024);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto lattice = [&] { return pick(-16, 16) * 0.5f; };
    std::vector<ColliderId> live;
    // Turns only in the middle third, and every tile straight again after it, so that both paths
    // answer a good share of the queries.
    bool turning = false;
    auto randomPose = [&] {
        Vec3 p{lattice(), pick(0, 2) * 0.05f, lattice()};
        Quat q = turning && pick(0, 3) == 0 ? Quat::Euler({0, 15.0f * pick(1, 5), 0}) : Quat::Identity();
        return At(p, q);
    };
    auto randomSize = [&] {
        const float sizes[] = {1.0f, 0.98f, 0.5f, 2.0f, 1.5f};
        float s = sizes[pick(0, 4)];
        return Vec3{s, 0.1f, sizes[pick(0, 4)]};
    };
    for (int i = 0; i < 120; ++i)
        live.push_back(world.AddCollider(ColliderDesc::Box(randomSize()).Layer(tile), randomPose()));
    int grid = 0;
    int general = 0;
    for (int round = 0; round < 300; ++round) {
        turning = round >= 100 && round < 200;
        if (round == 200)
            for (ColliderId id : live) world.SetPose(id, At(world.GetPose(id).position));
        const int op = pick(0, 6);
        ColliderId& id = live[static_cast<std::size_t>(pick(0, static_cast<int>(live.size()) - 1))];
        switch (op) {
            case 0:
            case 1:
                world.SetPose(id, randomPose());
                break;
            case 2:
                world.Remove(id);
                id = world.AddCollider(ColliderDesc::Box(randomSize()).Layer(tile), randomPose());
                break;
            case 3:
                world.SetEnabled(id, !world.IsEnabled(id));
                break;
            case 4:
                world.SetLayer(id, world.GetLayer(id) == tile ? other : tile);
                break;
            case 5:
                world.SetShape(id, ColliderDesc::Box(randomSize()));
                break;
            default:
                world.SetTrigger(id, !world.IsTrigger(id));
                break;
        }
        for (int q = 0; q < 20; ++q) {
            const Vec3 c{lattice() + pick(-2, 2) * 0.1f, pick(-1, 1) * 0.05f, lattice() + pick(-2, 2) * 0.1f};
            const float halves[] = {0.1f, 0.5f, 1.0f, 0.25f};
            const float h = halves[pick(0, 3)];
            const std::uint32_t masks[] = {Layers::Bit(tile), Layers::Bit(other),
                                           Layers::Bit(tile) | Layers::Bit(other)};
            Answer a = Ask(c, {h, h, h}, Quat::Identity(), masks[pick(0, 2)],
                           pick(0, 1) ? QueryTriggers::Collide : QueryTriggers::Ignore);
            (a.byGrid ? grid : general) += 1;
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(grid, 1000);
    EXPECT_GT(general, 500);
}

}  // namespace
}  // namespace engine
