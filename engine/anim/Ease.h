// Easing functions for tweens: how the progress of a tween (0 to 1 in time) maps onto the progress
// of its value. Every ease starts at exactly 0 and ends at exactly 1; Back and Elastic overshoot in
// between.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

struct Easing {
    // The tweening package's default when a tween names none.
    static constexpr Ease Default = Ease::OutQuad;
    // t is clamped into 0..1.
    static float Evaluate(Ease ease, float t);
};

}  // namespace engine
