// Ray casts and overlap queries as the board uses them: small boxes at neighbour points, a ray
// against the "Raycast Only" layer, a selection box around the hit point; answers exact at the
// board's edges and in creation order.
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

// A board of flat tiles on a unit grid, as the level templates lay them out.
struct Board {
    struct Tile {
        Vec3 center;
        ColliderId id;
    };
    PhysicsWorld world;
    int tileLayer = Layers::NameToLayer("Tile");
    float size;
    std::vector<Tile> tiles;  // in creation order

    explicit Board(float tileSize) : size(tileSize) {}

    ColliderId Add(Vec3 c) {
        ColliderId id = world.AddCollider(ColliderDesc::Box({size, 0.1f, size}).Layer(tileLayer), At(c));
        tiles.push_back({c, id});
        return id;
    }

    // Which tiles a query box should find: the axis-aligned overlap deeper than touching on every
    // axis, listed in creation order.
    std::vector<ColliderId> Expected(Vec3 c, Vec3 h) const {
        std::vector<ColliderId> out;
        const Vec3 th{size * 0.5f, 0.05f, size * 0.5f};
        for (const Tile& t : tiles) {
            bool overlaps = true;
            for (int i = 0; i < 3; ++i) {
                float depth =
                    std::min(c[i] + h[i], t.center[i] + th[i]) - std::max(c[i] - h[i], t.center[i] - th[i]);
                overlaps = overlaps && depth > PhysicsWorld::TouchTolerance;
            }
            if (overlaps) out.push_back(t.id);
        }
        return out;
    }

    std::vector<ColliderId> Query(Vec3 c, float half = 0.1f) {
        return world.OverlapBox(c, {half, half, half}, Quat::Identity(), Layers::Mask({"Tile"}));
    }

    ColliderId TileAt(float x, float z) const {
        for (const Tile& t : tiles)
            if (t.center.x == x && t.center.z == z) return t.id;
        return {};
    }
};

class PhysicsQueries : public ::testing::Test {
  protected:
    void SetUp() override { Layers::Reset(); }
    void TearDown() override {
        Layers::Reset();
        Log::SetEcho(true);
    }
};

// The tile family: full-width tiles that touch, and narrower ones with gaps.
struct Family {
    float size;
    float origin;  // centres on half-whole (0.5) or whole (0) coordinates
};

const Family kFamilies[] = {{1.0f, 0.5f}, {0.9f, 0.5f}, {0.98f, 0.5f}, {1.0f, 0.0f}, {0.98f, 0.0f}};

// A 4 x 4 board with a hole at column 2, row 1.
void Fill(Board& b, float origin) {
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x)
            if (!(x == 2 && z == 1)) b.Add({origin + x, 0, origin + z});
}

TEST_F(PhysicsQueries, NeighbourPointsFindExactlyThatNeighbour) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE("size " + std::to_string(f.size) + " origin " + std::to_string(f.origin));
        Board b(f.size);
        Fill(b, f.origin);
        const float o = f.origin;
        struct Case {
            const char* name;
            Vec3 point;
            ColliderId expected;  // none when invalid
        };
        const Case cases[] = {
            {"forward", {o + 1, 0, o + 2}, b.TileAt(o + 1, o + 2)},
            {"back", {o + 1, 0, o + 0}, b.TileAt(o + 1, o + 0)},
            {"left", {o + 0, 0, o + 1}, b.TileAt(o + 0, o + 1)},
            {"right of (1,1) is the hole", {o + 2, 0, o + 1}, {}},
            {"beyond the left edge", {o - 1, 0, o + 1}, {}},
            {"beyond the far edge", {o + 1, 0, o + 4}, {}},
            {"above a tile", {o + 1, 1, o + 1}, {}},
            {"the corner tile", {o + 3, 0, o + 3}, b.TileAt(o + 3, o + 3)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<ColliderId> got = b.Query(c.point);
            if (c.expected.IsValid()) {
                ASSERT_EQ(got.size(), 1u);
                EXPECT_EQ(got[0], c.expected);
            } else {
                EXPECT_TRUE(got.empty());
            }
        }
    }
}

TEST_F(PhysicsQueries, SharedEdgesFindBothTilesAndTouchingFindsNothing) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE("size " + std::to_string(f.size) + " origin " + std::to_string(f.origin));
        Board b(f.size);
        Fill(b, f.origin);
        const float o = f.origin;
        // Halfway between two tiles in x, and in z.
        std::vector<ColliderId> got = b.Query({o + 0.5f, 0, o});
        EXPECT_EQ(got, (std::vector<ColliderId>{b.TileAt(o, o), b.TileAt(o + 1, o)}));
        got = b.Query({o + 3, 0, o + 2.5f});
        EXPECT_EQ(got, (std::vector<ColliderId>{b.TileAt(o + 3, o + 2), b.TileAt(o + 3, o + 3)}));
        // Where four tiles meet.
        got = b.Query({o + 0.5f, 0, o + 0.5f});
        EXPECT_EQ(got.size(), 4u);
        // A box whose face lies exactly on a tile's face: touching is not overlapping.
        const float face = o + 3 + f.size * 0.5f;  // the outer face of the last column
        EXPECT_TRUE(b.Query({face + 0.1f, 0, o}).empty());
        EXPECT_TRUE(b.Query({o, 0.05f + 0.1f, o}).empty());  // resting on a tile's top
        // A full-cell box on the neighbour cell beyond the board at most touches the edge tile.
        EXPECT_TRUE(b.world.OverlapBox({o + 4, 0, o}, {0.5f, 0.1f, 0.1f}, Quat::Identity()).empty());
    }
}

TEST_F(PhysicsQueries, SweepAgreesWithTheOverlapOfBoundsEverywhere) {
    // Every query box of the board's two sizes at every quarter-unit point, against a reference
    // worked out from the boxes' bounds: no broadphase miss, no extra, and always in creation order.
    for (const Family& f : kFamilies) {
        SCOPED_TRACE("size " + std::to_string(f.size) + " origin " + std::to_string(f.origin));
        Board b(f.size);
        Fill(b, f.origin);
        for (float half : {0.1f, 1.0f}) {
            for (int i = -6; i <= 18; ++i) {
                for (int k = -6; k <= 18; ++k) {
                    Vec3 c{f.origin + i * 0.25f, 0, f.origin + k * 0.25f};
                    ASSERT_EQ(b.Query(c, half), b.Expected(c, {half, half, half}))
                        << "at " << c.x << "," << c.z << " half " << half;
                }
            }
        }
    }
}

TEST_F(PhysicsQueries, ResultsComeInCreationOrderWhateverThePlaces) {
    Board b(1.0f);
    std::vector<Vec3> cells;
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) cells.push_back({x + 0.5f, 0, z + 0.5f});
    std::mt19937 rng(7);
    std::shuffle(cells.begin(), cells.end(), rng);
    for (const Vec3& c : cells) b.Add(c);

    // The reference lists the tiles in the order they were added, not by place.
    std::vector<ColliderId> got = b.Query({2.5f, 0, 2.5f}, 1.0f);
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got, b.Expected({2.5f, 0, 2.5f}, {1, 1, 1}));

    // Removing and adding again reuses a slot; the new tile is still the newest.
    ColliderId first = b.tiles[0].id;
    Vec3 where = b.tiles[0].center;
    b.world.Remove(first);
    b.tiles.erase(b.tiles.begin());
    ColliderId again = b.Add(where);
    EXPECT_EQ(b.Query(where, 1.0f), b.Expected(where, {1, 1, 1}));
    EXPECT_EQ(b.Query(where, 1.0f).back(), again);
}

TEST_F(PhysicsQueries, SelectionBoxAroundTheHitPoint) {
    Board b(1.0f);
    Fill(b, 0.5f);
    // At a tile's centre the 2-unit box reaches the eight tiles around it (the hole excepted).
    std::vector<ColliderId> got = b.Query({1.5f, 0, 1.5f}, 1.0f);
    EXPECT_EQ(got.size(), 8u);
    EXPECT_EQ(std::count(got.begin(), got.end(), b.TileAt(2.5f, 1.5f)), 0);
    // On the line between two columns it reaches two columns only: the next ones just touch.
    got = b.Query({1.0f, 0, 2.5f}, 1.0f);
    EXPECT_EQ(got,
              (std::vector<ColliderId>{b.TileAt(0.5f, 1.5f), b.TileAt(1.5f, 1.5f), b.TileAt(0.5f, 2.5f),
                                       b.TileAt(1.5f, 2.5f), b.TileAt(0.5f, 3.5f), b.TileAt(1.5f, 3.5f)}));
    // Off the board entirely.
    EXPECT_TRUE(b.Query({-2.0f, 0, 1.5f}, 1.0f).empty());
}

TEST_F(PhysicsQueries, QueriesFilterByLayerAndTrigger) {
    PhysicsWorld w;
    int tile = Layers::NameToLayer("Tile");
    ColliderId solid = w.AddCollider(ColliderDesc::Box({1, 1, 1}).Layer(tile), At({0, 0, 0}));
    ColliderId trig = w.AddCollider(ColliderDesc::Box({1, 1, 1}).Trigger(), At({0, 0, 0}));
    Vec3 h{0.1f, 0.1f, 0.1f};
    EXPECT_EQ(w.OverlapBox({}, h, Quat::Identity()), (std::vector<ColliderId>{solid, trig}));
    EXPECT_EQ(w.OverlapBox({}, h, Quat::Identity(), Layers::Mask({"Tile"})),
              (std::vector<ColliderId>{solid}));
    EXPECT_EQ(w.OverlapBox({}, h, Quat::Identity(), Layers::AllLayers, QueryTriggers::Ignore),
              (std::vector<ColliderId>{solid}));
    EXPECT_TRUE(w.OverlapBox({}, h, Quat::Identity(), Layers::NoLayers).empty());
    w.SetLayer(trig, tile);
    EXPECT_EQ(w.OverlapBox({}, h, Quat::Identity(), Layers::Mask({"Tile"})),
              (std::vector<ColliderId>{solid, trig}));
    w.SetEnabled(solid, false);
    EXPECT_EQ(w.OverlapBox({}, h, Quat::Identity()), (std::vector<ColliderId>{trig}));
    w.SetEnabled(solid, true);
    EXPECT_EQ(w.OverlapBox({}, h, Quat::Identity()), (std::vector<ColliderId>{solid, trig}));
    EXPECT_EQ(w.OverlapSphere({0.7f, 0, 0}, 0.25f), (std::vector<ColliderId>{solid, trig}));
    EXPECT_TRUE(w.OverlapSphere({0.75f, 0, 0}, 0.25f).empty());  // touches the faces only
}

TEST_F(PhysicsQueries, RotatedShapesAreTestedAsTheyLie) {
    PhysicsWorld w;
    // A unit box turned 45 degrees about y: its bounds reach 0.707 along x, its faces do not.
    ColliderId turned =
        w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({0, 0, 0}, Quat::AngleAxis(45, Vec3::Up())));
    Vec3 h{0.05f, 0.05f, 0.05f};
    EXPECT_EQ(w.OverlapBox({0.6f, 0, 0}, h, Quat::Identity()), (std::vector<ColliderId>{turned}));
    EXPECT_TRUE(w.OverlapBox({0.55f, 0, 0.55f}, h, Quat::Identity()).empty());  // inside the bounds' corner
    // A long query box turned to point at the box reaches it; its axis-aligned twin does not.
    EXPECT_TRUE(w.OverlapBox({1.3f, 0, 1.3f}, {0.5f, 0.5f, 1.5f}, Quat::Identity()).empty());
    EXPECT_EQ(w.OverlapBox({1.3f, 0, 1.3f}, {0.5f, 0.5f, 1.5f}, Quat::AngleAxis(45, Vec3::Up())),
              (std::vector<ColliderId>{turned}));
}

TEST_F(PhysicsQueries, ScaleAndCentreOffsetPlaceTheShape) {
    PhysicsWorld w;
    // A unit box centred 1 above its owner, owner scaled by 2: it spans y 1..3 and x -1..1.
    ColliderId id =
        w.AddCollider(ColliderDesc::Box({1, 1, 1}, {0, 1, 0}), At({0, 0, 0}, Quat::Identity(), {2, 2, 2}));
    Vec3 h{0.05f, 0.05f, 0.05f};
    EXPECT_EQ(w.OverlapBox({0.9f, 2.9f, 0}, h, Quat::Identity()).size(), 1u);
    EXPECT_TRUE(w.OverlapBox({0, 0.5f, 0}, h, Quat::Identity()).empty());
    // A sphere takes the largest scale; a capsule its axis's for the height.
    ColliderId ball = w.AddCollider(ColliderDesc::Sphere(0.5f), At({10, 0, 0}, Quat::Identity(), {1, 3, -2}));
    EXPECT_EQ(w.OverlapBox({10, 1.45f, 0}, h, Quat::Identity()), (std::vector<ColliderId>{ball}));
    ColliderId pill = w.AddCollider(ColliderDesc::Capsule(0.25f, 2.0f, CapsuleAxis::X),
                                    At({20, 0, 0}, Quat::Identity(), {2, 1, 1}));
    EXPECT_EQ(w.OverlapBox({21.9f, 0, 0}, h, Quat::Identity()), (std::vector<ColliderId>{pill}));
    EXPECT_TRUE(w.OverlapBox({22.1f, 0, 0}, h, Quat::Identity()).empty());
    EXPECT_TRUE(w.OverlapBox({20, 0.35f, 0}, h, Quat::Identity()).empty());
    (void)id;
}

TEST_F(PhysicsQueries, MovesAreSeenByTheNextQueryAtOnce) {
    PhysicsWorld w;
    ColliderId id = w.AddCollider(ColliderDesc::Box({1, 0.1f, 1}), At({0.5f, 0, 0.5f}));
    Vec3 h{0.1f, 0.1f, 0.1f};
    EXPECT_EQ(w.OverlapBox({0.5f, 0, 0.5f}, h, Quat::Identity()).size(), 1u);
    // Far beyond the broadphase's margins, with no step in between.
    w.SetPose(id, At({40.5f, 0, 0.5f}));
    EXPECT_TRUE(w.OverlapBox({0.5f, 0, 0.5f}, h, Quat::Identity()).empty());
    EXPECT_EQ(w.OverlapBox({40.5f, 0, 0.5f}, h, Quat::Identity()).size(), 1u);
    ASSERT_TRUE(w.Raycast({40.5f, 5, 0.5f}, {0, -1, 0}, 10).has_value());
    // A tile turning up on its pivot, as during a fold.
    w.SetPose(id, At({40.5f, 0.5f, 0.5f}, Quat::AngleAxis(90, Vec3::Right())));
    EXPECT_EQ(w.OverlapBox({40.5f, 0.9f, 0.5f}, h, Quat::Identity()).size(), 1u);
    // A new scale rebuilds the shape.
    w.SetPose(id, At({0, 0, 0}, Quat::Identity(), {4, 1, 4}));
    EXPECT_EQ(w.OverlapBox({1.9f, 0, 1.9f}, h, Quat::Identity()).size(), 1u);
}

class PhysicsRaycast : public PhysicsQueries {};

TEST_F(PhysicsRaycast, BoardRayHitsTheRaycastOnlyColliderOnly) {
    Board b(1.0f);
    Fill(b, 0.5f);
    int rayLayer = Layers::NameToLayer("Raycast Only");
    // The level's flat ray target lies under the tiles.
    ColliderId plane =
        b.world.AddCollider(ColliderDesc::Box({20, 0.01f, 20}).Layer(rayLayer), At({2, -0.1f, 2}));
    const Vec3 from{1.5f, 12, 1.5f};
    auto hit = b.world.Raycast(from, {0, -1, 0}, 1000, Layers::Mask({"Raycast Only"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, plane);
    EXPECT_NEAR(hit->distance, 12.095f, 1e-4f);
    EXPECT_NEAR(hit->point.y, -0.095f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-6f);
    // With the tiles' layer the tile above is nearer.
    hit = b.world.Raycast(from, {0, -1, 0}, 1000, Layers::Mask({"Tile"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, b.TileAt(1.5f, 1.5f));
    EXPECT_NEAR(hit->distance, 11.95f, 1e-4f);
    // Through the hole only the plane is left.
    hit = b.world.Raycast({2.5f, 12, 1.5f}, {0, -1, 0}, 1000, Layers::Mask({"Tile", "Raycast Only"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, plane);
}

TEST_F(PhysicsRaycast, MasksAndReach) {
    PhysicsWorld w;
    int tile = Layers::NameToLayer("Tile");
    ColliderId box = w.AddCollider(ColliderDesc::Box({1, 1, 1}).Layer(tile), At({0, 0, 5}));
    const Vec3 o{0, 0, 0}, d{0, 0, 1};
    EXPECT_FALSE(w.Raycast(o, d, 1000, Layers::Mask({"Raycast Only"})).has_value());
    EXPECT_FALSE(w.Raycast(o, d, 1000, Layers::NoLayers).has_value());
    EXPECT_TRUE(w.Raycast(o, d, 1000, Layers::Mask({"Tile"})).has_value());
    // The near face is 4.5 away.
    EXPECT_FALSE(w.Raycast(o, d, 4.49f, Layers::AllLayers).has_value());
    EXPECT_TRUE(w.Raycast(o, d, 4.5f, Layers::AllLayers).has_value());
    EXPECT_TRUE(w.Raycast(o, d, 4.51f, Layers::AllLayers).has_value());
    // An unlimited ray is as precise as a short one; the direction need not be unit.
    auto hit = w.Raycast(o, {0, 0, 7});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, box);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-6f);
    // "Ignore Raycast" is left out unless asked for.
    w.SetLayer(box, Layers::IgnoreRaycast);
    EXPECT_FALSE(w.Raycast(o, d).has_value());
    EXPECT_TRUE(w.Raycast(o, d, 1000, Layers::AllLayers).has_value());
}

TEST_F(PhysicsRaycast, NearestHitTriggersAndStartingInside) {
    PhysicsWorld w;
    ColliderId far = w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({8, 0, 0}));
    ColliderId trig = w.AddCollider(ColliderDesc::Box({1, 1, 1}).Trigger(), At({4, 0, 0}));
    ColliderId ball = w.AddCollider(ColliderDesc::Sphere(0.5f), At({6, 0, 0}));
    ColliderId around = w.AddCollider(ColliderDesc::Box({2, 2, 2}), At({0, 0, 0}));
    const Vec3 o{0, 0, 0}, d{1, 0, 0};
    // The box the ray starts in is not seen.
    auto hit = w.Raycast(o, d);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, trig);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-5f);
    hit = w.Raycast(o, d, 1000, Layers::AllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, ball);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-5f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5f);
    w.Remove(ball);
    hit = w.Raycast(o, d, 1000, Layers::AllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, far);
    // From outside, the surrounding box is the nearest.
    hit = w.Raycast({-5, 0, 0}, d);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, around);
    // A ray that leaves the world's bounds finds nothing, cheaply.
    EXPECT_FALSE(w.Raycast({0, 50, 0}, {0, 1, 0}).has_value());
}

TEST_F(PhysicsRaycast, EqualDistancesGoToTheColliderCreatedFirst) {
    PhysicsWorld w;
    ColliderId first = w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({0.5f, 0, 0}));
    ColliderId second = w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({-0.5f, 0, 0}));
    auto hit = w.Raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, first);
    w.Remove(first);
    ColliderId third = w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({0.5f, 0, 0}));
    hit = w.Raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, second);
    EXPECT_NE(third, first);  // the slot is reused under a new generation
}

TEST_F(PhysicsQueries, BadInputLogsAndAnswersSafely) {
    Log::SetEcho(false);
    Log::Clear();
    PhysicsWorld w;
    const float nan = std::nanf("");
    // A zero-size box is kept (and logged); it never overlaps a box that merely reaches it.
    ColliderId flat = w.AddCollider(ColliderDesc::Box({0, 0, 0}), At({0, 0, 0}));
    EXPECT_TRUE(w.IsValid(flat));
    EXPECT_FALSE(Log::Lines().empty());
    EXPECT_EQ(w.OverlapBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, Quat::Identity()), (std::vector<ColliderId>{flat}));
    EXPECT_TRUE(w.OverlapBox({0.1f, 0, 0}, {0.1f, 0.1f, 0.1f}, Quat::Identity()).empty());
    // A NaN pose is refused and the old one kept.
    ColliderId box = w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({5, 0, 0}));
    Log::Clear();
    w.SetPose(box, At({nan, 0, 0}));
    w.SetPose(box, At({5, 0, 0}, Quat{0, 0, 0, 0}));
    EXPECT_EQ(Log::Lines().size(), 2u);
    EXPECT_EQ(w.GetPose(box).position, (Vec3{5, 0, 0}));
    ColliderId nanBorn = w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({nan, nan, nan}));
    EXPECT_EQ(w.GetPose(nanBorn).position, (Vec3{0, 0, 0}));
    // Unknown and stale handles.
    ColliderId gone = w.AddCollider(ColliderDesc::Sphere(1), At({9, 0, 0}));
    w.Remove(gone);
    Log::Clear();
    w.SetPose(gone, At({1, 1, 1}));
    w.Remove(gone);
    w.SetVelocity(ColliderId{999, 1}, {1, 0, 0});
    EXPECT_EQ(w.GetPose(ColliderId{}).position, (Vec3{}));
    EXPECT_EQ(Log::Lines().size(), 4u);
    for (const LogLine& l : Log::Lines()) EXPECT_EQ(l.level, LogLevel::Error);
    // Queries with bad arguments.
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 0}).has_value());
    EXPECT_FALSE(w.Raycast({nan, 0, 0}, {0, 1, 0}).has_value());
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, nan).has_value());
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, -1).has_value());
    EXPECT_TRUE(w.OverlapBox({nan, 0, 0}, {1, 1, 1}, Quat::Identity()).empty());
    EXPECT_TRUE(w.OverlapBox({0, 0, 0}, {-1, 1, 1}, Quat::Identity()).empty());
    EXPECT_TRUE(w.OverlapSphere({0, 0, 0}, nan).empty());
    // Steps that cannot be taken.
    w.Step(0);
    w.Step(-1);
    w.Step(nan);
    EXPECT_TRUE(w.Events().empty());
    // An empty world answers every query.
    PhysicsWorld empty;
    EXPECT_FALSE(empty.Raycast({0, 0, 0}, {0, 1, 0}).has_value());
    EXPECT_TRUE(empty.OverlapBox({}, {1, 1, 1}, Quat::Identity()).empty());
    empty.Step(1.0f / 60);
}

}  // namespace
}  // namespace engine
