// A fold starts in the frame in which the finger lifts: the swipe is reported in that frame's input
// stage, before the every-frame calls, so the pivot already turns in the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/BoardTestScene.h"
#include "board/Click.h"
#include "engine/input/InputSystem.h"

namespace crease::testing {
namespace {

class SwipeLatency : public BoardTestScene {};

TEST_F(SwipeLatency, TheFoldTurnsInTheFrameTheFingerLifts) {
    Build(Row({0.5f, 1.5f}, 0.5f, 2));
    struct FrameState {
        bool folding;
        float animationTime;
        engine::Quat pivotRotation;
    };
    std::vector<FrameState> frames;
    engine::Runtime::FrameRunner recordingRunner = [&](float dt) {
        runtime.world().Tick(dt);
        frames.push_back({click->folding, click->flipAnimationTime, scene.pivot->transform.Rotation()});
        return true;
    };
    ASSERT_TRUE(
        runtime.PerformSwipe(recordingRunner, ScreenPointOf(0.5f, 0.5f), ScreenDelta(Direction::Right)));

    ASSERT_GE(frames.size(), 2u);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
        EXPECT_FALSE(frames[i].folding) << "frame " << i << " is before the finger lifted";
    EXPECT_TRUE(frames.back().folding) << "the lift's own frame starts the fold";
    EXPECT_GT(frames.back().animationTime, 0.0f) << "and its clock already runs";
    const engine::Quat before = frames[frames.size() - 2].pivotRotation;
    const engine::Quat after = frames.back().pivotRotation;
    EXPECT_EQ(before, engine::Quat::Identity());
    EXPECT_LT(std::fabs(engine::Quat::Dot(before, after)), 1.0f - 1e-6f)
        << "and the pivot already turned in it";
}

}  // namespace
}  // namespace crease::testing
