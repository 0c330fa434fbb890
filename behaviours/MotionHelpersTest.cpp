// The small constraint and motion behaviours a level designer attaches to scene objects.
#include <gtest/gtest.h>

#include "behaviours/ColorLerp.h"
#include "behaviours/ContinuousRotate.h"
#include "behaviours/FollowTransform.h"
#include "behaviours/LockGlobalPosition.h"
#include "behaviours/LockGlobalSize.h"
#include "behaviours/Rotate.h"
#include "behaviours/SetTransformOnStart.h"
#include "behaviours/TranslatePosition.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

using MotionHelpers = FlowTest;

// Start records the offset (1, 2, 3) in the first frame, so the parent may move only after it. At
// (5, 7, -2) the parent would carry the child to (6, 9, 1); the pinned y holds it at 2.
TEST_F(MotionHelpers, ALockedHeightStaysWhileTheRestFollowsTheParent) {
    engine::GameObject* parent = World().CreateObject("Parent");
    engine::GameObject* child = World().CreateObject("Child", &parent->transform);
    child->transform.SetLocalPosition({1, 2, 3});
    child->AddComponent<LockGlobalPosition>()->y = true;
    Frames(1);
    parent->transform.SetPosition({5, 7, -2});
    Frames(1);
    const engine::Vec3 p = child->transform.Position();
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
}

// The first object has a parent but no pinned axis, the second a pinned axis but no parent. Either
// gap alone is enough to disable the behaviour in Start.
TEST_F(MotionHelpers, AnUnlockedOrParentlessConstraintSwitchesItselfOff) {
    auto* free = World()
                     .CreateObject("Free", &World().CreateObject("P")->transform)
                     ->AddComponent<LockGlobalPosition>();
    auto* alone = World().CreateObject("Alone")->AddComponent<LockGlobalPosition>();
    alone->x = true;
    Frames(1);
    EXPECT_FALSE(free->enabled());
    EXPECT_FALSE(alone->enabled());
}

TEST_F(MotionHelpers, AGlobalSizeSurvivesTheParentsScale) {
    engine::GameObject* parent = World().CreateObject("Parent");
    engine::GameObject* child = World().CreateObject("Child", &parent->transform);
    // The size is recorded as the component is added, while the parent still has scale 1. Scaling
    // the parent to 2 then gives a local scale of 1 / 2 = 0.5; added after the scaling, the
    // behaviour would have kept 2 instead.
    child->AddComponent<LockGlobalSize>();
    parent->transform.SetLocalScale({2, 2, 2});
    Frames(1);
    EXPECT_FLOAT_EQ(child->transform.LocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(child->transform.LossyScale().x, 1.0f);
}

TEST_F(MotionHelpers, ContinuousRotateTurnsOneDegreeAStep) {
    engine::GameObject* o = World().CreateObject("Spinner");
    o->AddComponent<ContinuousRotate>();
    // The default rotation is one degree about y per physics step, so 30 degrees after 30 frames
    // also relies on one step per frame.
    Frames(30);
    EXPECT_NEAR(o->transform.EulerAngles().y, 30.0f, 1e-3);
}

TEST_F(MotionHelpers, MotionByTimeAndByStep) {
    engine::GameObject* spin = World().CreateObject("Spin");
    auto* rotate = spin->AddComponent<Rotate>();
    rotate->Way = Rotate::WhichWayToRotate::AroundZ;
    rotate->RotationSpeed = 60.0f;
    engine::GameObject* slide = World().CreateObject("Slide");
    slide->AddComponent<TranslatePosition>()->translation = {0, 0, 6};
    engine::GameObject* target = World().CreateObject("Target");
    engine::GameObject* follower = World().CreateObject("Follower");
    auto* follow = follower->AddComponent<FollowTransform>();
    follow->transformToFollow = target;
    follow->followPosition = {0, 1, -2};
    Frames(1);
    Seconds(0.5f);
    target->transform.SetPosition({3, 0, 0});
    // The follower copies the target's position in Update, so it needs one more frame after the
    // move to reach (3, 0, 0) + (0, 1, -2).
    Frames(1);
    // The time run is half a second plus the two single frames of 1/60 s, about 0.533 s: 32
    // degrees at 60 per second, and 3.2 units at 6 per second.
    EXPECT_NEAR(spin->transform.EulerAngles().z, 60.0f * (0.5f + 2.0f / 60.0f), 0.01f);
    EXPECT_NEAR(slide->transform.Position().z, 6.0f * (0.5f + 2.0f / 60.0f), 1e-3);
    EXPECT_EQ(follower->transform.Position(), (engine::Vec3{3, 1, -2}));
}

TEST_F(MotionHelpers, ColorLerpAddsTheScaledFlashToEveryChannel) {
    engine::GameObject* o = World().CreateObject("Flash");
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->color = {0.5f, 0.4f, 0.3f, 0.6f};
    auto* lerp = o->AddComponent<ColorLerp>();
    lerp->sprite = sprite;
    // This frame lets Start store the sprite's colour; with the amount still at 0, Update writes
    // that colour back unchanged.
    Frames(1);
    EXPECT_EQ(sprite->color, (engine::Color{0.5f, 0.4f, 0.3f, 0.6f}));
    // At full amount the default flash adds 0.2 to each channel, alpha included: red 0.5 becomes
    // 0.7 and alpha 0.6 becomes 0.8. The sum starts from the stored colour, so it does not build
    // up over frames.
    lerp->colorAmount = 1.0f;
    Frames(1);
    EXPECT_NEAR(sprite->color.r, 0.7f, 1e-6);
    EXPECT_NEAR(sprite->color.a, 0.8f, 1e-6);
}

TEST_F(MotionHelpers, SetTransformOnStartMovesUnderTheTaggedParent) {
    engine::GameObject* holder = World().CreateObject("Holder");
    holder->tag = "Holder";
    holder->transform.SetPosition({10, 0, 0});
    auto* set = World().CreateObject("Item")->AddComponent<SetTransformOnStart>();
    set->parentTag = "Holder";
    set->changePosition = true;
    // The position counts as local to the new parent: with the holder at x = 10, the item ends at
    // (11, 2, 3) in the world.
    set->position = {1, 2, 3};
    set->changeScale = true;
    set->scale = {2, 2, 2};
    Frames(1);
    EXPECT_EQ(set->gameObject()->transform.Parent(), &holder->transform);
    EXPECT_EQ(set->gameObject()->transform.Position(), (engine::Vec3{11, 2, 3}));
    EXPECT_EQ(set->gameObject()->transform.LocalScale(), (engine::Vec3{2, 2, 2}));
}

}  // namespace
}  // namespace crease::test
