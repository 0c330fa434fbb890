// Gestures on a frame loop someone else owns: every frame of a swipe or a tap is one the runner
// runs, none is ticked behind its back, and a runner that stops ends the gesture.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"
#include "engine/input/FingerGestures.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

class OwnedLoop : public ::testing::Test {
  protected:
    OwnedLoop() {
        Log::SetEcho(false);
        Application::SetCurrent(std::make_unique<Application>(std::make_unique<HeadlessPlatform>()));
        Screen::SetResolution(540, 960);
        swipeId = FingerGestures::OnFingerSwipe.Add([this](const SwipeGesture& g) { swipes.push_back(g); });
    }
    ~OwnedLoop() override {
        FingerGestures::OnFingerSwipe.Remove(swipeId);
        Application::ResetCurrent();
        Log::SetEcho(true);
    }
    // Ticks the runtime as a front end's frame would, up to `limit` frames.
    Runtime::FrameRunner Runner(int limit = 1000) {
        return [this, limit](float seconds) {
            durations.push_back(seconds);
            if (static_cast<int>(durations.size()) > limit) return false;
            runtime.Tick(seconds);
            return true;
        };
    }
    Runtime runtime;
    std::vector<float> durations;
    std::vector<SwipeGesture> swipes;
    std::uint64_t swipeId = 0;
};

TEST_F(OwnedLoop, ASwipeRunsItsFramesThroughTheRunner) {
    EXPECT_TRUE(runtime.PerformSwipe(Runner(), {100, 200}, {0, 150}));
    EXPECT_EQ(durations, std::vector<float>(Runtime::SwipeFrames, Runtime::GestureFrameSeconds));
    EXPECT_EQ(runtime.world().time.frameCount, Runtime::SwipeFrames);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].startPosition, Vec2(100, 200));
    EXPECT_EQ(swipes[0].delta, Vec2(0, 150));
}

TEST_F(OwnedLoop, ATapRunsItsFramesThroughTheRunner) {
    EXPECT_TRUE(runtime.PerformTap(Runner(), {270, 480}));
    EXPECT_EQ(durations.size(), static_cast<std::size_t>(Runtime::TapFrames));
    EXPECT_EQ(runtime.world().time.frameCount, Runtime::TapFrames);
    EXPECT_EQ(runtime.input().PendingEventCount(), 0u);
}

TEST_F(OwnedLoop, ARunnerThatStopsEndsTheGestureWhereItIs) {
    EXPECT_FALSE(runtime.PerformSwipe(Runner(2), {100, 200}, {0, 150}));
    // Two frames ran, the third was refused and no fourth was asked for.
    EXPECT_EQ(durations.size(), 3u);
    EXPECT_EQ(runtime.world().time.frameCount, 2);
    EXPECT_TRUE(swipes.empty());
    durations.clear();
    EXPECT_FALSE(runtime.PerformTap(Runner(0), {270, 480}));
    EXPECT_EQ(durations.size(), 1u);
}

TEST_F(OwnedLoop, TheTickRunnerIsTheVirtualClock) {
    Runtime::FrameRunner tick = runtime.TickRunner();
    EXPECT_TRUE(tick(1.0f / 60.0f));
    EXPECT_EQ(runtime.world().time.frameCount, 1);
    runtime.PerformSwipe({100, 200}, {150, 0});
    EXPECT_EQ(runtime.world().time.frameCount, 1 + Runtime::SwipeFrames);
    ASSERT_EQ(swipes.size(), 1u);
}

}  // namespace
}  // namespace engine
