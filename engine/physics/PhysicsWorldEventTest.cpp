// Contact and trigger events: begin, stay and end follow the shapes' true overlap after each
// step, pairs that can never mean anything are never reported, and the order is fixed.
#include <gtest/gtest.h>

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

class PhysicsEvents : public ::testing::Test {
  protected:
    void SetUp() override { Layers::Reset(); }
    void TearDown() override { Layers::Reset(); }
};

int Count(const std::vector<ContactEvent>& events, ContactType type, ContactPhase phase) {
    int n = 0;
    for (const ContactEvent& e : events) n += e.type == type && e.phase == phase;
    return n;
}

TEST_F(PhysicsEvents, BallFallingThroughATriggerEntersOnceStaysAndLeavesTheStepItLeaves) {
    PhysicsWorld w;
    // The trigger spans y 0.75..1.25; the ball (radius 0.25) falls through it with nothing below.
    ColliderId trig = w.AddCollider(ColliderDesc::Box({1, 0.5f, 1}).Trigger().User(11), At({0, 1, 0}));
    ColliderId ball = w.AddBody(ColliderDesc::Sphere(0.25f).User(22), At({0, 3, 0}), BodyDesc{});
    bool inside = false;
    int begins = 0, stays = 0, ends = 0;
    for (int step = 0; step < 120; ++step) {
        w.Step(kDt);
        const float y = w.GetPose(ball).position.y;
        const bool overlaps = y - 0.25f < 1.25f - PhysicsWorld::TouchTolerance &&
                              y + 0.25f > 0.75f + PhysicsWorld::TouchTolerance;
        const auto& ev = w.Events();
        SCOPED_TRACE("step " + std::to_string(step) + " y " + std::to_string(y));
        if (!overlaps && !inside) {
            EXPECT_TRUE(ev.empty());
            continue;
        }
        ASSERT_EQ(ev.size(), 1u);
        const ContactEvent& e = ev[0];
        EXPECT_EQ(e.type, ContactType::Trigger);
        EXPECT_EQ(e.a, trig);
        EXPECT_EQ(e.b, ball);
        EXPECT_EQ(e.userA, 11u);
        EXPECT_EQ(e.userB, 22u);
        ContactPhase expected =
            overlaps ? (inside ? ContactPhase::Stay : ContactPhase::Begin) : ContactPhase::End;
        EXPECT_EQ(e.phase, expected);
        begins += e.phase == ContactPhase::Begin;
        stays += e.phase == ContactPhase::Stay;
        ends += e.phase == ContactPhase::End;
        inside = overlaps;
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(stays, 3);
    EXPECT_LT(w.GetPose(ball).position.y, 0.0f);  // it went straight through
}

TEST_F(PhysicsEvents, BallRestingOnTheGroundBeginsOnceAndNeverEnds) {
    PhysicsWorld w;
    ColliderId ground = w.AddCollider(ColliderDesc::Box({10, 1, 10}), At({0, -0.5f, 0}));
    ColliderId ball = w.AddBody(ColliderDesc::Sphere(0.25f), At({0.3f, 2, -0.2f}), BodyDesc{});
    int begins = 0, stays = 0, firstBegin = -1;
    for (int step = 0; step < 400; ++step) {
        w.Step(kDt);
        for (const ContactEvent& e : w.Events()) {
            ASSERT_EQ(e.type, ContactType::Collision);
            ASSERT_NE(e.phase, ContactPhase::End) << "step " << step;
            EXPECT_EQ(e.a, ground);
            EXPECT_EQ(e.b, ball);
            if (e.phase == ContactPhase::Begin) {
                ++begins;
                firstBegin = step;
                EXPECT_GT(e.normal.y, 0.99f);
                EXPECT_LT(e.relativeVelocity.y, -1.0f);  // it arrives falling
            } else {
                ++stays;
            }
        }
        if (firstBegin >= 0) {
            EXPECT_EQ(w.Events().size(), 1u) << "step " << step;
        }
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(stays, 400 - 1 - firstBegin);
    EXPECT_NEAR(w.GetPose(ball).position.y, 0.25f, 0.01f);
    EXPECT_TRUE(w.IsSleeping(ball));  // and asleep, it still stays in contact
}

TEST_F(PhysicsEvents, PairsWithoutABodyThatMovesNeverReport) {
    PhysicsWorld w;
    // Overlapping static solids, a static trigger over a static solid.
    w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({0, 0, 0}));
    w.AddCollider(ColliderDesc::Box({1, 1, 1}), At({0.5f, 0, 0}));
    w.AddCollider(ColliderDesc::Box({1, 1, 1}).Trigger(), At({0.2f, 0, 0}));
    // A kinematic solid inside a static solid and another kinematic solid.
    BodyDesc kin;
    kin.isKinematic = true;
    w.AddBody(ColliderDesc::Box({1, 1, 1}), At({0.1f, 0.1f, 0}), kin);
    w.AddBody(ColliderDesc::Box({1, 1, 1}), At({-0.1f, 0.1f, 0}), kin);
    for (int i = 0; i < 10; ++i) {
        w.Step(kDt);
        EXPECT_EQ(Count(w.Events(), ContactType::Collision, ContactPhase::Begin), 0);
        // The two kinematic bodies lie in the static trigger: those pairs do report.
        EXPECT_EQ(w.Events().size(), 2u);
        for (const ContactEvent& e : w.Events()) EXPECT_EQ(e.type, ContactType::Trigger);
    }
}

TEST_F(PhysicsEvents, KinematicTriggerBlocksSeeOnlyTheTilesTheyOverlap) {
    // The board's backdrop: unit blocks (kinematic triggers) on a grid, tiles laid over some of
    // them. A block under a tile overlaps it; its neighbours only touch the tile's sides.
    PhysicsWorld w;
    int tileLayer = Layers::NameToLayer("Tile");
    ColliderId tile = w.AddCollider(ColliderDesc::Box({1, 0.1f, 1}).Layer(tileLayer), At({0.5f, 0.5f, 0.5f}));
    BodyDesc kin;
    kin.isKinematic = true;
    std::vector<ColliderId> blocks;
    for (int z = -1; z <= 1; ++z)
        for (int x = -1; x <= 1; ++x)
            blocks.push_back(
                w.AddBody(ColliderDesc::Box({1, 1, 1}).Trigger(), At({x + 0.5f, 0.5f, z + 0.5f}), kin));
    w.Step(kDt);
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].phase, ContactPhase::Begin);
    EXPECT_EQ(w.Events()[0].a, tile);
    EXPECT_EQ(w.Events()[0].b, blocks[4]);
    w.Step(kDt);
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].phase, ContactPhase::Stay);
}

TEST_F(PhysicsEvents, RemovingOrDisablingEndsPairsSilently) {
    PhysicsWorld w;
    ColliderId ground = w.AddCollider(ColliderDesc::Box({10, 1, 10}), At({0, -0.5f, 0}));
    ColliderId trig = w.AddCollider(ColliderDesc::Box({1, 1, 1}).Trigger(), At({0, 0.25f, 0}));
    ColliderId ball = w.AddBody(ColliderDesc::Sphere(0.25f), At({0, 0.26f, 0}), BodyDesc{});
    for (int i = 0; i < 5; ++i) w.Step(kDt);
    ASSERT_EQ(w.Events().size(), 2u);
    EXPECT_EQ(Count(w.Events(), ContactType::Collision, ContactPhase::Stay), 1);
    EXPECT_EQ(Count(w.Events(), ContactType::Trigger, ContactPhase::Stay), 1);

    w.SetEnabled(trig, false);
    w.Step(kDt);
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].type, ContactType::Collision);
    w.SetEnabled(trig, true);
    w.Step(kDt);
    EXPECT_EQ(Count(w.Events(), ContactType::Trigger, ContactPhase::Begin), 1);

    for (int i = 0; i < 150; ++i) w.Step(kDt);
    ASSERT_TRUE(w.IsSleeping(ball));
    w.Remove(ground);  // which wakes what rested on it
    w.Step(kDt);
    ASSERT_EQ(w.Events().size(), 1u);  // only the trigger: the ground's pair ended without a word
    EXPECT_EQ(w.Events()[0].type, ContactType::Trigger);
    for (int i = 0; i < 30; ++i) w.Step(kDt);
    EXPECT_LT(w.GetPose(ball).position.y, -0.5f);  // nothing holds it up any more
}

TEST_F(PhysicsEvents, TheLayerMatrixDecidesWhoMeets) {
    PhysicsWorld w;
    int a = Layers::NameToLayer("Ball"), g = Layers::NameToLayer("Ground");
    w.AddCollider(ColliderDesc::Box({10, 1, 10}).Layer(g), At({0, -0.5f, 0}));
    ColliderId ball = w.AddBody(ColliderDesc::Sphere(0.25f).Layer(a), At({0, 1, 0}), BodyDesc{});
    for (int i = 0; i < 90; ++i) w.Step(kDt);
    EXPECT_NEAR(w.GetPose(ball).position.y, 0.25f, 0.01f);
    EXPECT_EQ(Count(w.Events(), ContactType::Collision, ContactPhase::Stay), 1);
    // The matrix changes while the ball rests: the pair ends and the ball drops through.
    Layers::SetCollision(a, g, false);
    w.Step(kDt);
    EXPECT_EQ(Count(w.Events(), ContactType::Collision, ContactPhase::End), 1);
    for (int i = 0; i < 30; ++i) {
        w.Step(kDt);
        EXPECT_TRUE(w.Events().empty());
    }
    EXPECT_LT(w.GetPose(ball).position.y, -0.5f);
}

TEST_F(PhysicsEvents, EventsComeInTheOrderThePairsWereCreated) {
    PhysicsWorld w;
    // Balls added in scrambled places fall together into one wide trigger.
    const float xs[] = {2.0f, -3.0f, 0.5f, -1.0f, 3.5f};
    std::vector<ColliderId> balls;
    BodyDesc still;
    still.useGravity = false;
    for (float x : xs) balls.push_back(w.AddBody(ColliderDesc::Sphere(0.25f), At({x, 2, 0}), still));
    ColliderId trig = w.AddCollider(ColliderDesc::Box({10, 1, 1}).Trigger(), At({0, 0, 0}));
    for (ColliderId b : balls) w.SetVelocity(b, {0, -3, 0});
    int seen = 0;
    for (int step = 0; step < 60 && seen == 0; ++step) {
        w.Step(kDt);
        seen = static_cast<int>(w.Events().size());
    }
    ASSERT_EQ(seen, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.Events()[i].a, balls[i]);  // each ball was created before the trigger
        EXPECT_EQ(w.Events()[i].b, trig);
        EXPECT_EQ(w.Events()[i].phase, ContactPhase::Begin);
    }
}

}  // namespace
}  // namespace engine
