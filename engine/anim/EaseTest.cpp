// Every ease starts at exactly 0 and ends at exactly 1, and the common ones take their textbook
// values half-way.
#include "engine/anim/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Checks the easing functions through Evaluate alone: the ends of every ease, the middle of the
// common ones and the overshoot of two. The list is kept by hand, so an ease added to the enum is
// not tested until it is added here too.
constexpr Ease AllEases[] = {
    Ease::Linear,     Ease::InSine,       Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce, Ease::InOutBounce};

TEST(EaseTest, EveryEaseRunsFromExactlyZeroToExactlyOneAndIsContinuousNearTheEnds) {
    for (Ease e : AllEases) {
        SCOPED_TRACE(static_cast<int>(e));
        // Exact comparison is right here, because Evaluate returns constants at and beyond the
        // ends. The two near checks below go through the formulas and catch one that would jump
        // there.
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Easing::Evaluate(e, -3.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 7.0f), 1.0f);
        EXPECT_EQ(Easing::Evaluate(e, std::nanf("")), 0.0f);
        EXPECT_NEAR(Easing::Evaluate(e, 1e-4f), 0.0f, 0.01f);
        EXPECT_NEAR(Easing::Evaluate(e, 1.0f - 1e-4f), 1.0f, 0.01f);
    }
}

TEST(EaseTest, HalfWayValues) {
    struct Case {
        Ease ease;
        float half;
    };
    // Matching In and Out values add up to 1, such as 0.125 and 0.875 for the cubics, and the
    // InOut forms cross 0.5.
    const Case cases[] = {{Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},     {Ease::OutQuad, 0.75f},
                          {Ease::InOutQuad, 0.5f}, {Ease::InCubic, 0.125f},   {Ease::OutCubic, 0.875f},
                          {Ease::InOutSine, 0.5f}, {Ease::OutSine, 0.70711f}, {Ease::InOutCubic, 0.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.half, 1e-4f) << static_cast<int>(c.ease);
}

TEST(EaseTest, BackAndElasticOvershootTheTarget) {
    float backPeak = 0.0f;
    float elasticPeak = 0.0f;
    // Samples only the inside, since the ends are fixed. The peaks are about 1.10 for OutBack and
    // 1.37 for OutElastic, well above the limits.
    for (int i = 1; i < 100; ++i) {
        backPeak = std::max(backPeak, Easing::Evaluate(Ease::OutBack, i / 100.0f));
        elasticPeak = std::max(elasticPeak, Easing::Evaluate(Ease::OutElastic, i / 100.0f));
    }
    EXPECT_GT(backPeak, 1.05f);
    EXPECT_GT(elasticPeak, 1.1f);
}

}  // namespace
}  // namespace engine
