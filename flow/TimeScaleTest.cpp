// The time-scale helpers: easing toward a target with the physics step in proportion, and
// following whatever scale is set.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "flow/MatchFixedUpdateTimeWithTimeScale.h"
#include "flow/TimeScaleLerper.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

// Runs the time-scale components frame by frame and checks the global scale and physics step they
// leave in engine::Time. Make puts the component under test on a new object; a case then sets a
// target or a scale, advances with Frames and compares. The last case goes through Launch instead
// and checks that altered values are replaced.
class TimeScaleTest : public FlowTest {
  protected:
    template <class T>
    T* Make() {
        engine::World::CreationBatch batch(World());
        return World().CreateObject("Clock")->AddComponent<T>();
    }
};

TEST_F(TimeScaleTest, EasingToZeroShrinksTheGapByATenthPerFrameWithTheStepAtItsLowerBound) {
    auto* lerper = Make<TimeScaleLerper>();
    lerper->LerpTimeScale(0.0f);
    float expected = 1.0f;
    for (int frame = 1; frame <= 40; ++frame) {
        Frames(1);
        // With the default speed of 0.1 a frame leaves nine tenths of the gap, and with a target
        // of 0 the gap is the scale itself: 0.9, 0.81, 0.729.
        expected *= 0.9f;
        ASSERT_NEAR(engine::Time::TimeScale(), expected, 1e-5f) << "frame " << frame;
        const float step = engine::Time::FixedDeltaTime();
        // 0.2 times the nominal step is the lower bound, so from frame 16 (0.9 to the 16th is
        // about 0.185) the step no longer follows the scale.
        if (expected < 0.2f)
            EXPECT_FLOAT_EQ(step, 0.0033333336f);
        else
            EXPECT_NEAR(step, expected * 0.016666668f, 1e-7f);
    }
    // Well short of any visible change it arrives and stops.
    Frames(200);
    // Exact equality holds because the snap assigns the target itself. The gap falls below a
    // millionth at about frame 132, well inside the 240 frames run so far.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(lerper->enabled());
    // A new target wakes it.
    lerper->LerpTimeScale(1.0f);
    EXPECT_TRUE(lerper->enabled());
    Frames(1);
    EXPECT_NEAR(engine::Time::TimeScale(), 0.1f, 1e-6f);
}

// A speed, the scale expected one frame after starting from 1 toward 0.5, and whether the
// component has switched itself off by then.
struct SpeedCase {
    const char* name;
    float lerpSpeed;
    float afterOneFrame;
    bool stopped;
};

class LerpSpeedTest : public TimeScaleTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(LerpSpeedTest, TheSpeedIsTheFractionOfTheGapClosedPerFrame) {
    auto* lerper = Make<TimeScaleLerper>();
    lerper->lerpSpeed = GetParam().lerpSpeed;
    lerper->LerpTimeScale(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), GetParam().afterOneFrame);
    EXPECT_EQ(!lerper->enabled(), GetParam().stopped);
}

// One and AboveOne both act as 1 and arrive in a single frame. Zero and Negative both act as 0, so
// the scale stays at 1 and the component stays enabled. Half gives 1 - 0.5 * 0.5 = 0.75.
INSTANTIATE_TEST_SUITE_P(Speeds, LerpSpeedTest,
                         ::testing::Values(SpeedCase{"One", 1.0f, 0.5f, true},
                                           SpeedCase{"AboveOne", 3.0f, 0.5f, true},
                                           SpeedCase{"Zero", 0.0f, 1.0f, false},
                                           SpeedCase{"Negative", -0.5f, 1.0f, false},
                                           SpeedCase{"Half", 0.5f, 0.75f, false}),
                         CaseName{});

TEST_F(TimeScaleTest, FollowingTheScaleSetsTheStepOnlyWhenTheScaleChanges) {
    auto* match = Make<MatchFixedUpdateTimeWithTimeScale>();
    // A step that does not belong to scale 1, so that a write by the component would show.
    engine::Time::SetFixedDeltaTime(0.05f);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.05f);  // scale still 1: untouched
    engine::Time::SetTimeScale(0.0f);
    Frames(1);
    // The lower bound here is half the one TimeScaleLerper uses.
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.0016666668f);
    EXPECT_EQ(match->timeScale, 0.0f);
    engine::Time::SetTimeScale(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.5f * 0.016666668f);
    engine::Time::SetTimeScale(100.0f);
    Frames(1);
    // 100 times the nominal step would be about 1.67; the upper bound holds it at 1.
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 1.0f);
}

TEST_F(TimeScaleTest, EveryGameSceneStartsAtNormalSpeedWithTheNominalStep) {
    // Both values are moved off their defaults first, so the checks pass only if the launch sets
    // them again.
    engine::Time::SetTimeScale(0.2f);
    engine::Time::SetFixedDeltaTime(0.1f);
    Launch(GameSettingsData{});
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.016666668f);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
}

}  // namespace
}  // namespace crease::test
