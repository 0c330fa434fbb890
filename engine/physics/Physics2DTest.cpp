// The 2D trigger world: begin, stay and end from the shapes' overlap, who may report, and order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"

namespace engine {
namespace {

Collider2DDesc Box2D(Vec2 size, bool trigger = false, bool body = false) {
    Collider2DDesc d;
    d.shape = Collider2DShape::Box;
    d.size = size;
    d.isTrigger = trigger;
    d.hasBody = body;
    return d;
}

Collider2DDesc Circle(float radius, bool trigger = false, bool body = false) {
    Collider2DDesc d;
    d.shape = Collider2DShape::Circle;
    d.radius = radius;
    d.isTrigger = trigger;
    d.hasBody = body;
    return d;
}

Pose2D At(float x, float y, float deg = 0) {
    Pose2D p;
    p.position = {x, y};
    p.rotation = deg;
    return p;
}

class Physics2DTriggers : public ::testing::Test {
  protected:
    void SetUp() override { Layers::Reset(); }
    void TearDown() override {
        Layers::Reset();
        Log::SetEcho(true);
    }
};

TEST_F(Physics2DTriggers, PlayerPassingThroughACoinBeginsStaysAndEnds) {
    Physics2D w;
    Collider2DDesc coinDesc = Circle(0.5f, true);
    coinDesc.userValue = 7;
    Collider2DId coin = w.Add(coinDesc, At(0, 0));
    Collider2DId player = w.Add(Box2D({1, 2}, false, true), At(-3, 0));
    bool inside = false;
    int begins = 0, ends = 0, stays = 0;
    for (int step = 0; step <= 60; ++step) {
        const float x = -3.0f + 0.1f * step;
        w.SetPose(player, At(x, 0));
        w.Step();
        // The box's right side reaches x + 0.5, its left side x - 0.5; the circle spans -0.5..0.5.
        const bool overlaps =
            x + 0.5f > -0.5f + Physics2D::TouchTolerance && x - 0.5f < 0.5f - Physics2D::TouchTolerance;
        SCOPED_TRACE("step " + std::to_string(step) + " x " + std::to_string(x));
        if (!overlaps && !inside) {
            EXPECT_TRUE(w.Events().empty());
            continue;
        }
        ASSERT_EQ(w.Events().size(), 1u);
        const TriggerEvent2D& e = w.Events()[0];
        EXPECT_EQ(e.a, coin);
        EXPECT_EQ(e.b, player);
        EXPECT_EQ(e.userA, 7u);
        EXPECT_EQ(e.phase,
                  overlaps ? (inside ? ContactPhase::Stay : ContactPhase::Begin) : ContactPhase::End);
        begins += e.phase == ContactPhase::Begin;
        stays += e.phase == ContactPhase::Stay;
        ends += e.phase == ContactPhase::End;
        inside = overlaps;
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(stays, 5);
}

TEST_F(Physics2DTriggers, OnlyTriggerPairsWithABodyReport) {
    Physics2D w;
    w.Add(Box2D({2, 2}, true), At(0, 0));             // a static trigger
    w.Add(Box2D({2, 2}), At(0.5f, 0));                // a static solid in it: never
    w.Add(Box2D({2, 2}, false, true), At(20, 0));     // a solid with a body
    w.Add(Box2D({2, 2}, false, true), At(20.5f, 0));  // and another: solids do not trigger
    Collider2DId mover = w.Add(Circle(0.5f, false, true), At(-0.5f, 0));
    w.Step();
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].b, mover);
    // Touching edges only is not an overlap.
    w.SetPose(mover, At(-1.5f, 0));
    w.Step();
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].phase, ContactPhase::End);
}

TEST_F(Physics2DTriggers, TurnedBoxesAndScaledShapes) {
    Physics2D w;
    // A unit square turned 45 degrees: a diamond reaching 0.707 along the axes.
    Collider2DId diamond = w.Add(Box2D({1, 1}, true), At(0, 0, 45));
    Collider2DId probe = w.Add(Circle(0.05f, false, true), At(0.62f, 0));
    w.Step();
    EXPECT_EQ(w.Events().size(), 1u);
    w.SetPose(probe, At(0.45f, 0.45f));  // inside the square's bounds, outside the diamond
    w.Step();
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].phase, ContactPhase::End);
    // The scale grows the square, and an offset moves it with the owner's turn.
    Pose2D big = At(0, 0, 90);
    big.scale = {3, 1};
    w.SetPose(diamond, big);
    w.SetPose(probe, At(0, 1.4f));  // the long side now runs along y
    w.Step();
    EXPECT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.OverlapPoint({0, 1.4f}), (std::vector<Collider2DId>{diamond, probe}));
    EXPECT_TRUE(w.OverlapPoint({1.4f, 0}).empty());
}

TEST_F(Physics2DTriggers, LayersRemovalAndOrder) {
    Physics2D w;
    int coinLayer = Layers::NameToLayer("Coin");
    int other = Layers::NameToLayer("Other");
    Collider2DDesc coinDesc = Circle(0.5f, true);
    coinDesc.layer = coinLayer;
    std::vector<Collider2DId> coins;
    for (float x : {3.0f, -2.0f, 0.0f}) coins.push_back(w.Add(coinDesc, At(x, 0)));
    Collider2DDesc wide = Box2D({10, 1}, false, true);
    wide.layer = other;
    Collider2DId sweeper = w.Add(wide, At(0, 0));
    w.Step();
    ASSERT_EQ(w.Events().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.Events()[i].a, coins[i]);  // in the coins' creation order

    Layers::SetCollision(coinLayer, other, false);
    w.Step();
    EXPECT_EQ(w.Events().size(), 3u);  // all three end
    for (const TriggerEvent2D& e : w.Events()) EXPECT_EQ(e.phase, ContactPhase::End);
    Layers::SetCollision(coinLayer, other, true);
    w.Step();
    EXPECT_EQ(w.Events().size(), 3u);

    // A collected coin goes away: its pair ends silently; its slot's next owner is a new collider.
    w.Remove(coins[1]);
    w.Step();
    EXPECT_EQ(w.Events().size(), 2u);
    Collider2DId again = w.Add(coinDesc, At(-2, 0));
    EXPECT_NE(again, coins[1]);
    EXPECT_FALSE(w.IsValid(coins[1]));
    w.SetEnabled(coins[0], false);
    w.Step();
    ASSERT_EQ(w.Events().size(), 2u);
    EXPECT_EQ(w.Events()[0].a, coins[2]);
    EXPECT_EQ(w.Events()[1].a, sweeper);  // the new coin was created after the sweeper
    EXPECT_EQ(w.Events()[1].phase, ContactPhase::Begin);
}

TEST_F(Physics2DTriggers, BadInputIsLoggedAndHarmless) {
    Log::SetEcho(false);
    Log::Clear();
    Physics2D w;
    const float nan = std::nanf("");
    Collider2DId none = w.Add(Circle(0, true), At(0, 0));
    Collider2DId body = w.Add(Circle(1, false, true), At(0, 0));
    w.SetPose(body, At(nan, 0));
    EXPECT_EQ(w.GetPose(body).position, (Vec2{0, 0}));
    w.Step();
    // A zero-size trigger is a point: inside the body's circle it overlaps it.
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].a, none);
    w.Remove(none);
    w.Remove(none);
    w.SetLayer(body, 40);
    EXPECT_TRUE(w.OverlapPoint({nan, 0}).empty());
    EXPECT_EQ(Log::Lines().size(), 5u);
}

}  // namespace
}  // namespace engine
