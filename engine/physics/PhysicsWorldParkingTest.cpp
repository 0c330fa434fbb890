// Static colliders that wait outside Bullet's tree while the world has no body: two worlds are
// given the same colliders and the same edits, one with the grid (colliders wait, rays find them
// through the grid's cells or one by one) and one without (everything in the tree, as before the
// grid), and must give the same answers to every ray and query; bodies entering bring everything
// into the tree and simulate as they would have.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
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

std::string Describe(const std::optional<RaycastHit>& h) {
    if (!h) return "no hit";
    return "hit " + std::to_string(h->collider.index) + " at " + std::to_string(h->distance) + " normal (" +
           std::to_string(h->normal.x) + ", " + std::to_string(h->normal.y) + ", " +
           std::to_string(h->normal.z) + ")";
}

bool Same(const std::optional<RaycastHit>& a, const std::optional<RaycastHit>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->collider == b->collider && a->distance == b->distance && a->normal == b->normal &&
           a->point == b->point && a->userValue == b->userValue;
}

class PhysicsParking : public ::testing::Test {
  protected:
    void SetUp() override {
        Layers::Reset();
        tile = Layers::NameToLayer("Tile");
        plane = Layers::NameToLayer("Raycast Only");
        tree.SetQueryGrid(false);
    }
    void TearDown() override {
        Layers::Reset();
        Log::SetEcho(true);
    }

    // The same edit on both worlds; both hand out the same handles.
    template <class F>
    auto Both(F&& edit) {
        auto a = edit(parked);
        auto b = edit(tree);
        EXPECT_EQ(a, b);
        return a;
    }
    ColliderId Add(const ColliderDesc& d, const Pose& p) {
        return Both([&](PhysicsWorld& w) { return w.AddCollider(d, p); });
    }
    ColliderId AddTile(Vec3 c, Vec3 size = {1, 0.1f, 1}) {
        return Add(ColliderDesc::Box(size).Layer(tile), At(c));
    }
    void SetPose(ColliderId id, const Pose& p) {
        parked.SetPose(id, p);
        tree.SetPose(id, p);
    }
    void Remove(ColliderId id) {
        parked.Remove(id);
        tree.Remove(id);
    }

    std::optional<RaycastHit> Ray(Vec3 o, Vec3 d, float maxDistance = std::numeric_limits<float>::infinity(),
                                  std::uint32_t mask = Layers::DefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::Collide) {
        auto a = parked.Raycast(o, d, maxDistance, mask, triggers);
        auto b = tree.Raycast(o, d, maxDistance, mask, triggers);
        EXPECT_TRUE(Same(a, b)) << "from (" << o.x << ", " << o.y << ", " << o.z << ") along (" << d.x << ", "
                                << d.y << ", " << d.z << "): " << Describe(a) << " against " << Describe(b);
        return a;
    }
    std::vector<ColliderId> Box(Vec3 c, Vec3 h, Quat q = Quat::Identity(),
                                std::uint32_t mask = Layers::AllLayers) {
        auto a = parked.OverlapBox(c, h, q, mask);
        auto b = tree.OverlapBox(c, h, q, mask);
        EXPECT_EQ(a, b);
        return a;
    }

    PhysicsWorld parked;
    PhysicsWorld tree;
    int tile = 0;
    int plane = 0;
};

TEST_F(PhysicsParking, StaticCollidersWaitOutsideTheTreeUntilABodyComes) {
    ColliderId a = AddTile({0.5f, 0, 0.5f});
    EXPECT_FALSE(parked.InBroadphase(a));
    EXPECT_TRUE(tree.InBroadphase(a));
    EXPECT_TRUE(Ray({0.5f, 5, 0.5f}, {0, -1, 0}).has_value());
    EXPECT_FALSE(parked.InBroadphase(a));  // the grid answered
    ColliderId ball = Both([](PhysicsWorld& w) {
        return w.AddBody(ColliderDesc::Sphere(0.25f), At({5, 3, 5}), BodyDesc{});
    });
    EXPECT_TRUE(parked.InBroadphase(a));
    EXPECT_TRUE(parked.InBroadphase(ball));
    // Statics made while a body is there go straight in.
    ColliderId b = AddTile({1.5f, 0, 0.5f});
    EXPECT_TRUE(parked.InBroadphase(b));
    // Once the bodies are gone, new ones wait again, and those in the tree go back out with the
    // next step, and still answer as they did.
    Remove(ball);
    ColliderId c = AddTile({2.5f, 0, 0.5f});
    EXPECT_FALSE(parked.InBroadphase(c));
    EXPECT_TRUE(parked.InBroadphase(a));
    parked.Step(1.0f / 60.0f);
    tree.Step(1.0f / 60.0f);
    EXPECT_FALSE(parked.InBroadphase(a));
    EXPECT_FALSE(parked.InBroadphase(b));
    EXPECT_EQ(Box({1.5f, 0, 0.5f}, {1.4f, 0.2f, 0.2f}), (std::vector<ColliderId>{a, b, c}));
    EXPECT_EQ(Ray({1.5f, 5, 0.5f}, {0, -1, 0})->collider, b);
    // A body coming back brings them all in again.
    ColliderId again = Both([](PhysicsWorld& w) {
        return w.AddBody(ColliderDesc::Sphere(0.25f), At({5, 3, 5}), BodyDesc{});
    });
    EXPECT_TRUE(parked.InBroadphase(a));
    EXPECT_TRUE(parked.InBroadphase(c));
    EXPECT_TRUE(parked.InBroadphase(again));
}

TEST_F(PhysicsParking, RaysOverABoardAgreeWithTheTree) {
    // A 6 x 6 board on half coordinates with a hole, the ray plane under it, a taller block.
    std::vector<ColliderId> board;
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x)
            if (!(x == 3 && z == 2)) board.push_back(AddTile({x + 0.5f, 0, z + 0.5f}));
    Add(ColliderDesc::Box({500, 0.02f, 500}).Layer(plane), At({0, -0.1f, 0}));
    Add(ColliderDesc::Box({1, 1, 1}).Layer(tile), At({8.5f, 0.5f, 8.5f}));
    const std::uint32_t tiles = Layers::Bit(tile);
    struct Row {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        float maxDistance;
        std::uint32_t mask;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {"straight down on a centre", {1.5f, 10, 1.5f}, {0, -1, 0}, inf, tiles},
        {"straight down on a shared edge", {2.0f, 10, 1.5f}, {0, -1, 0}, inf, tiles},
        {"straight down on a corner", {2.0f, 10, 2.0f}, {0, -1, 0}, inf, tiles},
        {"into the hole", {3.5f, 10, 2.5f}, {0, -1, 0}, inf, tiles},
        {"into the hole, to the plane", {3.5f, 10, 2.5f}, {0, -1, 0}, inf, Layers::DefaultRaycastLayers},
        {"the plane only", {1.5f, 10, 1.5f}, {0, -1, 0}, inf, Layers::Bit(plane)},
        {"slanted from a camera", {-3.0f, 12, -4.0f}, {0.3f, -1, 0.4f}, inf, tiles},
        {"slanted, just short", {1.5f, 10, 1.5f}, {0, -1, 0}, 9.95f, tiles},
        {"slanted, exactly to the top", {1.5f, 10, 1.5f}, {0, -1, 0}, 9.95f + 1e-6f, tiles},
        {"along the board's top", {-2.0f, 0.05f, 0.5f}, {1, 0, 0}, inf, tiles},
        {"through the middle of a row", {-2.0f, 0, 0.5f}, {1, 0, 0}, inf, tiles},
        {"along a shared edge, low", {-2.0f, 0, 1.0f}, {1, 0, 0}, inf, tiles},
        {"from inside a tile", {1.5f, 0, 1.5f}, {1, 0, 0}, inf, tiles},
        {"from below", {1.5f, -5, 1.5f}, {0, 1, 0}, inf, tiles},
        {"up and away", {1.5f, 1, 1.5f}, {0, 1, 0}, inf, tiles},
        {"onto the block's side", {20, 0.5f, 8.5f}, {-1, 0, 0}, inf, tiles},
        {"long and shallow", {-40, 2, 3}, {1, -0.05f, 0.01f}, inf, tiles},
        {"far away", {1e5f, 10, 1e5f}, {-1, -0.0001f, -1}, inf, tiles},
        {"an exactly diagonal ray", {-1, 1, -1}, {1, -1, 1}, inf, tiles},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ray(row.origin, row.direction, row.maxDistance, row.mask);
        Ray(row.origin, row.direction, row.maxDistance, row.mask, QueryTriggers::Ignore);
    }
    // A sweep of camera rays over the board, as the pointer casts them every frame.
    for (int i = -8; i <= 32; ++i)
        for (int k = -8; k <= 32; ++k) Ray({-2 + i * 0.25f, 15, -3 + k * 0.25f}, {0.1f, -1, 0.15f});
    // The tiles never went into the tree; the plane did, for the ray on its layer.
    for (ColliderId id : board) EXPECT_FALSE(parked.InBroadphase(id));
}

TEST_F(PhysicsParking, TurnedAndMovedTilesAreFoundWhileTheyWait) {
    std::vector<ColliderId> ids;
    for (int x = 0; x < 8; ++x) ids.push_back(AddTile({x + 0.5f, 0, 0.5f}));
    // Half the row turns about a pivot, as a fold turns it: they leave the grid, still parked.
    for (int step = 0; step <= 6; ++step) {
        const Quat q = Quat::Euler({0, 0, -30.0f * step});
        for (int x = 0; x < 4; ++x) {
            const Vec3 arm{x + 0.5f - 4.0f, 0, 0};
            SetPose(ids[static_cast<std::size_t>(x)],
                    At(Vec3{4, 0.7f, 0.5f} + q * (arm - Vec3{0, 0.7f, 0}), q));
        }
        EXPECT_EQ(parked.InQueryGrid(ids[0]), step == 0);
        EXPECT_FALSE(parked.InBroadphase(ids[0]));
        for (int i = 0; i <= 40; ++i) {
            Ray({-1 + i * 0.25f, 6, 0.5f}, {0, -1, 0});
            Ray({-1 + i * 0.25f, 6, 0.6f}, {0.05f, -1, 0.02f});
        }
        Ray({-5, 0.3f, 0.5f}, {1, 0, 0});
        if (HasFailure()) return;
    }
    // A box query on the turned layer walks the tree: everything on that layer goes in for it.
    Box({4, 0.7f, 0.5f}, {0.1f, 0.1f, 0.1f});
    EXPECT_TRUE(parked.InBroadphase(ids[0]));
    EXPECT_TRUE(parked.InBroadphase(ids[7]));
    Ray({2.5f, 6, 0.5f}, {0, -1, 0});
}

TEST_F(PhysicsParking, ManyTurnedCollidersGoIntoTheTreeForARay) {
    // More than a fold on the largest board turns.
    std::vector<ColliderId> ids;
    const Quat q = Quat::Euler({0, 20, 0});
    for (int z = 0; z < 72; ++z)
        for (int x = 0; x < 72; ++x)
            ids.push_back(Add(ColliderDesc::Box({1, 0.1f, 1}).Layer(tile), At({x * 1.0f, 0, z * 1.0f}, q)));
    EXPECT_FALSE(parked.InBroadphase(ids.front()));
    Ray({10.2f, 5, 10.3f}, {0, -1, 0});
    EXPECT_TRUE(parked.InBroadphase(ids.front()));
    Ray({20.2f, 5, 30.3f}, {0.1f, -1, 0});
}

TEST_F(PhysicsParking, EditsWhileWaitingAgreeWithTheTree) {
    Log::SetEcho(false);
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto lattice = [&] { return pick(-12, 12) * 0.5f; };
    auto randomPose = [&] {
        const Quat q = pick(0, 5) == 0 ? Quat::Euler({0, 15.0f * pick(1, 5), 0}) : Quat::Identity();
        return At({lattice(), pick(0, 2) * 0.05f, lattice()}, q);
    };
    std::vector<ColliderId> live;
    for (int i = 0; i < 80; ++i)
        live.push_back(AddTile(randomPose().position, {pick(1, 3) * 0.5f, 0.1f, 1.0f}));
    for (int round = 0; round < 200; ++round) {
        ColliderId& id = live[static_cast<std::size_t>(pick(0, static_cast<int>(live.size()) - 1))];
        switch (pick(0, 5)) {
            case 0:
            case 1:
                SetPose(id, randomPose());
                break;
            case 2:
                Remove(id);
                id = AddTile(randomPose().position, {1, 0.1f, pick(1, 3) * 0.5f});
                break;
            case 3: {
                const bool on = !parked.IsEnabled(id);
                parked.SetEnabled(id, on);
                tree.SetEnabled(id, on);
                break;
            }
            case 4: {
                const int layer = parked.GetLayer(id) == tile ? plane : tile;
                parked.SetLayer(id, layer);
                tree.SetLayer(id, layer);
                break;
            }
            default: {
                const bool trigger = !parked.IsTrigger(id);
                parked.SetTrigger(id, trigger);
                tree.SetTrigger(id, trigger);
                break;
            }
        }
        for (int q = 0; q < 10; ++q) {
            const Vec3 from{lattice() + pick(-4, 4) * 0.1f, 4.0f, lattice() + pick(-4, 4) * 0.1f};
            const Vec3 dir{pick(-3, 3) * 0.1f, -1.0f, pick(-3, 3) * 0.1f};
            const std::uint32_t masks[] = {Layers::Bit(tile), Layers::Bit(plane), Layers::AllLayers};
            Ray(from, dir, pick(0, 3) == 0 ? 4.0f : std::numeric_limits<float>::infinity(), masks[pick(0, 2)],
                pick(0, 1) ? QueryTriggers::Collide : QueryTriggers::Ignore);
        }
        if (round % 50 == 49)
            Box({lattice(), 0, lattice()}, {0.1f, 0.1f, 0.1f}, Quat::Identity(), Layers::Bit(tile));
        if (HasFailure()) return;
    }
}

TEST_F(PhysicsParking, ABodyOnWaitingGroundFallsExactlyAsWithoutTheGrid) {
    // The usual build: ground and walls first, then the bodies. The ground waits until the first
    // body comes, then goes in just as it would have, so every step is bit for bit the same.
    Add(ColliderDesc::Box({20, 1, 20}), At({0, -0.5f, 0}));
    Add(ColliderDesc::Box({1, 2, 20}), At({3, 1, 0}));
    Add(ColliderDesc::Box({1, 2, 20}).Trigger(), At({-3, 1, 0}));
    std::vector<ColliderId> bodies;
    for (int i = 0; i < 12; ++i) {
        const ColliderDesc d = i % 2 ? ColliderDesc::Sphere(0.25f) : ColliderDesc::Box({0.4f, 0.4f, 0.4f});
        const Pose p = At({(i % 4) * 0.6f - 1.0f, 0.5f + i * 0.4f, (i / 4) * 0.5f - 0.5f});
        BodyDesc body;
        bodies.push_back(Both([&](PhysicsWorld& w) { return w.AddBody(d, p, body); }));
        Both([&](PhysicsWorld& w) {
            w.SetVelocity(bodies.back(), {i % 3 == 0 ? 2.0f : -1.0f, 0, 0});
            return 0;
        });
    }
    std::size_t events = 0;
    for (int step = 0; step < 180; ++step) {
        parked.Step(1.0f / 60.0f);
        tree.Step(1.0f / 60.0f);
        ASSERT_EQ(parked.Events().size(), tree.Events().size()) << "step " << step;
        events += parked.Events().size();
        for (std::size_t e = 0; e < parked.Events().size(); ++e) {
            EXPECT_EQ(parked.Events()[e].a, tree.Events()[e].a);
            EXPECT_EQ(parked.Events()[e].b, tree.Events()[e].b);
            EXPECT_EQ(parked.Events()[e].phase, tree.Events()[e].phase);
        }
        for (ColliderId b : bodies) {
            const Pose pa = parked.GetPose(b), pb = tree.GetPose(b);
            ASSERT_TRUE(pa.position == pb.position && pa.rotation == pb.rotation) << "step " << step;
        }
    }
    EXPECT_GT(events, 0u);
}

TEST_F(PhysicsParking, ABodyAfterMovesAndRemovalsStillLandsOnTheGround) {
    // Ground moved and other statics removed while waiting: the body still finds the ground.
    ColliderId ground = Add(ColliderDesc::Box({10, 1, 10}), At({50, -0.5f, 0}));
    ColliderId gone = Add(ColliderDesc::Box({1, 1, 1}), At({0, 3, 0}));
    parked.Step(1.0f / 60.0f);
    SetPose(ground, At({0, -0.5f, 0}));
    Remove(gone);
    ColliderId ball = parked.AddBody(ColliderDesc::Sphere(0.25f), At({0, 2, 0}), BodyDesc{});
    bool landed = false;
    for (int step = 0; step < 120; ++step) {
        parked.Step(1.0f / 60.0f);
        for (const ContactEvent& e : parked.Events())
            if (e.phase == ContactPhase::Begin && e.a == ground && e.b == ball) landed = true;
    }
    EXPECT_TRUE(landed);
    EXPECT_NEAR(parked.GetPose(ball).position.y, 0.25f, 0.02f);
}

TEST_F(PhysicsParking, BodiesComingBackAfterTheStaticsWentOutFallAsWithoutTheGrid) {
    // A level's first moments: a body among the statics, then gone, so the statics go back out;
    // the ground moves and a wall goes while they wait, and new bodies come and must meet the
    // ground and the walls exactly as in the world that never parked anything.
    ColliderId ground = Add(ColliderDesc::Box({20, 1, 20}), At({0, -0.5f, 0}));
    Add(ColliderDesc::Box({1, 2, 20}), At({3, 1, 0}));
    ColliderId wall = Add(ColliderDesc::Box({1, 2, 20}), At({-3, 1, 0}));
    Add(ColliderDesc::Box({1, 2, 20}).Trigger(), At({0, 1, 3}));
    ColliderId first = Both([](PhysicsWorld& w) {
        return w.AddBody(ColliderDesc::Sphere(0.25f), At({0, 1, 0}), BodyDesc{});
    });
    auto stepBoth = [&](int steps) {
        std::size_t events = 0;
        for (int step = 0; step < steps; ++step) {
            parked.Step(1.0f / 60.0f);
            tree.Step(1.0f / 60.0f);
            EXPECT_EQ(parked.Events().size(), tree.Events().size()) << "step " << step;
            if (parked.Events().size() != tree.Events().size()) return events;
            events += parked.Events().size();
            for (std::size_t e = 0; e < parked.Events().size(); ++e) {
                EXPECT_EQ(parked.Events()[e].a, tree.Events()[e].a);
                EXPECT_EQ(parked.Events()[e].b, tree.Events()[e].b);
                EXPECT_EQ(parked.Events()[e].phase, tree.Events()[e].phase);
            }
        }
        return events;
    };
    stepBoth(30);
    Remove(first);
    stepBoth(1);
    EXPECT_FALSE(parked.InBroadphase(ground));
    SetPose(ground, At({0, -0.25f, 0}));
    Remove(wall);
    std::vector<ColliderId> bodies;
    for (int i = 0; i < 8; ++i) {
        const ColliderDesc d = i % 2 ? ColliderDesc::Sphere(0.25f) : ColliderDesc::Box({0.4f, 0.4f, 0.4f});
        bodies.push_back(Both([&](PhysicsWorld& w) {
            return w.AddBody(d, At({(i % 4) * 0.6f - 1.0f, 0.8f + i * 0.4f, (i / 4) * 2.0f}), BodyDesc{});
        }));
        Both([&](PhysicsWorld& w) {
            w.SetVelocity(bodies.back(), {i % 3 == 0 ? 3.0f : -2.0f, 0, 0});
            return 0;
        });
    }
    EXPECT_TRUE(parked.InBroadphase(ground));
    EXPECT_GT(stepBoth(180), 0u);
    for (ColliderId b : bodies) {
        const Pose pa = parked.GetPose(b), pb = tree.GetPose(b);
        EXPECT_TRUE(pa.position == pb.position && pa.rotation == pb.rotation)
            << "(" << pa.position.x << ", " << pa.position.y << ", " << pa.position.z << ") against ("
            << pb.position.x << ", " << pb.position.y << ", " << pb.position.z << ")";
    }
}

}  // namespace
}  // namespace engine
