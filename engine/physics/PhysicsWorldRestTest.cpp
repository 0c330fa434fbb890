// A world at rest keeps its answers from step to step: a field of kinematic triggers that stands
// still reports exactly what it overlaps every step, sees a static collider that comes, moves,
// changes or goes after any number of still steps, and colliders leaving such a field take only
// their own pairs with them. The count of bodies that move by themselves follows every change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

Pose At(Vec3 p, Quat q = Quat::Identity()) {
    return {p, q, {1, 1, 1}};
}

class PhysicsRest : public ::testing::Test {
  protected:
    void SetUp() override {
        Layers::Reset();
        Log::SetEcho(false);
    }
    void TearDown() override {
        Layers::Reset();
        Log::SetEcho(true);
    }
};

// The trigger events of the last step as (phase, user value of the non-block side) pairs.
std::vector<std::pair<ContactPhase, std::uint64_t>> TriggerEvents(const PhysicsWorld& w) {
    std::vector<std::pair<ContactPhase, std::uint64_t>> out;
    for (const ContactEvent& e : w.Events())
        if (e.type == ContactType::Trigger) out.emplace_back(e.phase, e.userA >= 100 ? e.userB : e.userA);
    return out;
}

// A 5 x 5 field of kinematic unit triggers (user values 100 on) and a static tile (user value 1)
// over the block at (2, 2).
struct Field {
    PhysicsWorld w;
    std::vector<ColliderId> blocks;
    ColliderId tile;
    Field() {
        BodyDesc kin;
        kin.isKinematic = true;
        for (int z = 0; z < 5; ++z)
            for (int x = 0; x < 5; ++x)
                blocks.push_back(
                    w.AddBody(ColliderDesc::Box({0.9f, 0.6f, 0.9f}).Trigger().User(100 + blocks.size()),
                              At({x + 0.5f, 0.0f, z + 0.5f}), kin));
        tile = w.AddCollider(ColliderDesc::Box({1, 0.1f, 1}).User(1), At({2.5f, 0.25f, 2.5f}));
    }
};

using Phase = ContactPhase;
using Events = std::vector<std::pair<Phase, std::uint64_t>>;

struct RestCase {
    std::string name;
    std::function<void(Field&)> change;
    Events expected;  // in the step after the change
};

TEST_F(PhysicsRest, AStillFieldSeesEveryChangeAfterManySteps) {
    const RestCase cases[] = {
        {"nothing changes", [](Field&) {}, {{Phase::Stay, 1}}},
        {"the tile moves to the next block",
         [](Field& f) {
             f.w.SetPose(f.tile, At({3.5f, 0.25f, 2.5f}));
         },
         {{Phase::End, 1}, {Phase::Begin, 1}}},
        {"the tile moves off the field",
         [](Field& f) {
             f.w.SetPose(f.tile, At({20.0f, 0.25f, 2.5f}));
         },
         {{Phase::End, 1}}},
        {"the tile becomes a trigger", [](Field& f) { f.w.SetTrigger(f.tile, true); }, {{Phase::Stay, 1}}},
        {"the tile is switched off", [](Field& f) { f.w.SetEnabled(f.tile, false); }, {}},
        {"the tile goes", [](Field& f) { f.w.Remove(f.tile); }, {}},
        {"its block goes", [](Field& f) { f.w.Remove(f.blocks[12]); }, {}},
        {"a neighbour of its block goes", [](Field& f) { f.w.Remove(f.blocks[11]); }, {{Phase::Stay, 1}}},
        {"a second tile comes",
         [](Field& f) {
             f.w.AddCollider(ColliderDesc::Box({1, 0.1f, 1}).User(2), At({0.5f, 0.25f, 0.5f}));
         },
         {{Phase::Begin, 2}, {Phase::Stay, 1}}},
        {"the tile grows over four blocks",
         [](Field& f) {
             f.w.SetShape(f.tile, ColliderDesc::Box({2, 0.1f, 2}));
             f.w.SetPose(f.tile, At({2.0f, 0.25f, 2.0f}));
         },
         {{Phase::Begin, 1}, {Phase::Begin, 1}, {Phase::Begin, 1}, {Phase::Stay, 1}}},
        {"its block moves away",
         [](Field& f) {
             f.w.SetPose(f.blocks[12], At({2.5f, 5.0f, 2.5f}));
         },
         {{Phase::End, 1}}},
        {"the tile's layer stops meeting the blocks' layer",
         [](Field& f) {
             const int tiles = Layers::NameToLayer("Tile");
             Layers::SetCollision(tiles, 0, false);
             f.w.SetLayer(f.tile, tiles);
         },
         {{Phase::End, 1}}},
        {"the matrix stops the pair and lets it again",
         [](Field& f) {
             const int tiles = Layers::NameToLayer("Tile");
             f.w.SetLayer(f.tile, tiles);
             f.w.Step(kDt);
             Layers::SetCollision(tiles, 0, false);
             f.w.Step(kDt);
             Layers::SetCollision(tiles, 0, true);
         },
         {{Phase::Begin, 1}}},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Layers::Reset();
        Field f;
        f.w.Step(kDt);
        ASSERT_EQ(TriggerEvents(f.w), (Events{{Phase::Begin, 1}}));
        for (int i = 0; i < 30; ++i) {
            f.w.Step(kDt);
            ASSERT_EQ(TriggerEvents(f.w), (Events{{Phase::Stay, 1}})) << "still step " << i;
        }
        c.change(f);
        f.w.Step(kDt);
        Events got = TriggerEvents(f.w);
        Events want = c.expected;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(PhysicsRest, AStillKinematicBodyReportsNoSpeedAndAMovedOneItsMove) {
    Field f;
    for (int i = 0; i < 5; ++i) f.w.Step(kDt);
    EXPECT_EQ(f.w.GetVelocity(f.blocks[12]), Vec3(0, 0, 0));
    // A block carried a tenth of a unit in one step moves at six units a second, then stops.
    f.w.SetPose(f.blocks[12], At({2.6f, 0.0f, 2.5f}));
    f.w.Step(kDt);
    EXPECT_NEAR(f.w.GetVelocity(f.blocks[12]).x, 6.0f, 1e-2f);
    f.w.Step(kDt);
    EXPECT_EQ(f.w.GetVelocity(f.blocks[12]), Vec3(0, 0, 0));
    EXPECT_EQ(TriggerEvents(f.w), (Events{{Phase::Stay, 1}}));
}

TEST_F(PhysicsRest, BodiesThatMoveByThemselvesAreCountedThroughEveryChange) {
    PhysicsWorld w;
    BodyDesc dynamic;
    BodyDesc kinematic;
    kinematic.isKinematic = true;
    const ColliderId a = w.AddBody(ColliderDesc::Sphere(0.5f), At({0, 5, 0}), dynamic);
    const ColliderId b = w.AddBody(ColliderDesc::Sphere(0.5f), At({3, 5, 0}), kinematic);
    const ColliderId c = w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({6, 5, 0}));
    const struct {
        const char* what;
        std::function<void()> change;
        std::size_t count;
    } steps[] = {
        {"one dynamic, one kinematic", [] {}, 1},
        {"the kinematic one turns dynamic", [&] { w.SetKinematic(b, false); }, 2},
        {"a static one gets a dynamic body", [&] { w.AddRigidBody(c, dynamic); }, 3},
        {"a dynamic one turns kinematic", [&] { w.SetKinematic(a, true); }, 2},
        {"a dynamic one is switched off (it still counts)", [&] { w.SetEnabled(b, false); }, 2},
        {"a body is given again, kinematic", [&] { w.AddRigidBody(c, kinematic); }, 1},
        {"a dynamic one loses its body", [&] { w.RemoveRigidBody(b); }, 0},
        {"the kinematic one turns dynamic again", [&] { w.SetKinematic(a, false); }, 1},
        {"the dynamic one goes", [&] { w.Remove(a); }, 0},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(w.DynamicBodyCount(), s.count) << s.what;
        w.Step(kDt);
    }
}

}  // namespace
}  // namespace engine
