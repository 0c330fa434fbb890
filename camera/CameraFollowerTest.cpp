// The follower and the lerper in a world with real physics steps.
#include "camera/CameraFollower.h"

#include <gtest/gtest.h>

#include "camera/TransformLerper.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Runtime.h"

namespace crease {
namespace {

// Drives the follower and the lerper through a real Runtime, so Start and FixedUpdate are called
// by its frames and not by the tests. MakeFollower builds a rig with a camera child 20 units above
// it; a test then sets fields, runs frames and reads the transforms or the log. Fields set after
// MakeFollower still count until the first frame, when Start reads them. The log is shared by the
// whole process, so the constructor clears it, or the tests that count its lines would see those
// of earlier tests.
class CameraRigs : public ::testing::Test {
  protected:
    CameraRigs() {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    ~CameraRigs() override { engine::Log::SetEcho(true); }

    CameraFollower* MakeFollower(engine::GameObject* target, bool pivot = false) {
        engine::World::CreationBatch batch(runtime.world());
        rig = runtime.world().CreateObject("Rig");
        camera = runtime.world().CreateObject("Camera", &rig->transform);
        camera->transform.SetLocalPosition({0, 20, 0});
        auto* follower = rig->AddComponent<CameraFollower>();
        follower->target = target;
        follower->pivotMode = pivot;
        return follower;
    }

    engine::Runtime runtime;
    engine::GameObject* rig = nullptr;
    engine::GameObject* camera = nullptr;
};

TEST_F(CameraRigs, TheRigMovesWithItsTargetInTheNextPhysicsStep) {
    engine::GameObject* target = runtime.world().CreateObject("Target");
    rig = nullptr;
    MakeFollower(target);
    // Start takes this position as the offset, so it must be set before the first frame.
    rig->transform.SetPosition({1, 0, 1});
    runtime.RunFrames(2);
    const engine::Vec3 before = rig->transform.Position();
    target->transform.SetPosition(target->transform.Position() + engine::Vec3(2, 0, 3));
    runtime.RunFrames(1);
    // The offset stays (1, 0, 1) and the position is not smoothed, so one step carries the rig the
    // whole way, from (1, 0, 1) to (3, 0, 4).
    EXPECT_EQ(rig->transform.Position() - before, engine::Vec3(2, 0, 3));
}

TEST_F(CameraRigs, AFollowerWithoutATargetWarnsAndSwitchesItselfOff) {
    CameraFollower* follower = MakeFollower(nullptr);
    runtime.RunFrames(1);
    EXPECT_FALSE(follower->enabled());
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_EQ(engine::Log::Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(engine::Log::Lines()[0].text, "CameraFollower couldn't find the Target");
}

TEST_F(CameraRigs, ATargetCanBeFoundByTag) {
    engine::GameObject* target = runtime.world().CreateObject("Player");
    target->tag = "Player";
    // Start searches by tag only when no target is set, hence the null here.
    CameraFollower* follower = MakeFollower(nullptr);
    follower->findTargetByTag = true;
    follower->targetTag = "Player";
    runtime.RunFrames(1);
    EXPECT_EQ(follower->target.Get(), target);
    EXPECT_TRUE(follower->enabled());
}

TEST_F(CameraRigs, PivotModeMovesTheRigOntoTheTargetAndTurnsAboutTheEnabledAxisOnly) {
    engine::GameObject* target = runtime.world().CreateObject("Target");
    target->transform.SetPosition({3, 0, 4});
    CameraFollower* follower = MakeFollower(target, true);
    follower->rotationLerpSpeed = 5;
    runtime.RunFrames(1);
    // The children keep their former world poses as their poses relative to the rig.
    EXPECT_EQ(rig->transform.Position(), engine::Vec3(3, 0, 4));
    // The rig stood at the origin, so the camera's world position was (0, 20, 0) as well; on the
    // moved rig it is now at (3, 20, 4) in the world.
    EXPECT_EQ(camera->transform.LocalPosition(), engine::Vec3(0, 20, 0));

    target->transform.SetRotation(engine::Quat::Euler(30, 90, 0));
    // At speed 5 and 1/60 s a step, t is about 0.083; 180 steps bring y close to 90. The target's
    // 30 degrees about x must not come through, since the loop skips axes that are off and never
    // writes their angles.
    runtime.RunSeconds(3);
    const engine::Vec3 angles = follower->lerping_Rotation;
    EXPECT_EQ(angles.x, 0.0f);
    EXPECT_EQ(angles.z, 0.0f);
    EXPECT_NEAR(angles.y, 90.0f, 3.0f);
    EXPECT_EQ(rig->transform.Rotation(), engine::Quat::Euler(angles));
}

TEST(TransformLerperTargets, OffsetsAccumulateInTheRecordAndNamesFindTheFirst) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    TransformLerper lerper;
    lerper.targets = {
        {"A", {0, 0, 0}, {}, {}, 1, 1}, {"B", {1, 0, 0}, {}, {}, 1, 1}, {"B", {2, 0, 0}, {}, {}, 1, 1}};
    lerper.LerpToTarget(lerper.targets[0], {0, 1, 0});
    lerper.LerpToTarget(lerper.targets[0], {0, 1, 0});
    EXPECT_EQ(lerper.targets[0].position, engine::Vec3(0, 2, 0));
    EXPECT_EQ(lerper.FindTargetIndex("B"), 1);
    // Checked before the failing lookup, so that the single line counted below can only come from
    // "C".
    EXPECT_TRUE(engine::Log::Lines().empty());
    EXPECT_EQ(lerper.FindTargetIndex("C"), 0);
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_EQ(engine::Log::Lines()[0].text, "No Target contains the name: C");
    engine::Log::SetEcho(true);
}

TEST_F(CameraRigs, TheLerperCoversAFixedFractionOfTheWayEachStep) {
    engine::GameObject* object = runtime.world().CreateObject("Object");
    auto* lerper = object->AddComponent<TransformLerper>();
    lerper->targets = {{"Far", {60, 0, 0}, {0, 90, 0}, {}, 6, 1}};
    // Start must run first: it turns eulerRotation into the quaternion that the steps approach.
    // With no current target yet, the object stays where it is.
    runtime.RunFrames(1);
    lerper->LerpToTarget(lerper->targets[0], {});
    runtime.RunFrames(1);
    // k = 6 x 1/60 = 0.1 of 60.
    EXPECT_NEAR(object->transform.Position().x, 6.0f, 1e-4f);
    runtime.RunFrames(1);
    // The second step covers 0.1 of the 54 that remain, which is 5.4.
    EXPECT_NEAR(object->transform.Position().x, 6.0f + 5.4f, 1e-4f);
    EXPECT_GT(object->transform.EulerAngles().y, 0.0f);
}

}  // namespace
}  // namespace crease
