// The easing formulas (Penner's, as value-tweening packages use them).
#include "engine/anim/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Maps tween progress to value progress with one closed formula per ease and no state. Evaluate is
// the way in: it answers NaN and everything at or beyond the ends itself and hands Raw only values
// strictly between 0 and 1. Raw relies on that, because some formulas miss their ends slightly.
// The three bounce eases share OutBounce, mirrored or halved as needed.
constexpr float BackOvershoot = 1.70158f;

// Four arcs of one parabola, where 7.5625 is 2.75 squared, each shifted to its own low point and
// raised so that neighbours meet at 1. The second, for instance, is lowest at 0.75 and has 0.25 +
// 0.75 = 1 at both ends.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float Raw(Ease ease, float t) {
    const float pi = Mathf::Pi;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * pi / 2.0f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(pi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic:
            return t * t * t;
        // The Out forms use u = t - 1, which runs from -1 to 0. An odd power stays negative and is
        // added to 1; an even power is positive and is subtracted.
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InExpo:
            // Gives 2^-10, about 0.001, at t = 0 rather than 0; OutExpo falls short of 1 by the
            // same amount.
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InBack:
            // Negative until t is about 0.63, which is the pull back before the start.
            return t * t * ((BackOvershoot + 1.0f) * t - BackOvershoot);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((BackOvershoot + 1.0f) * u + BackOvershoot) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the larger factor keeps the overshoot at about
            // 0.1, as in the one-sided forms.
            const float s = BackOvershoot * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::InElastic:
            // The period is 0.3 and the shift is 1 plus a quarter period, so the sine is -1 at t =
            // 1 and the result is 1.
            return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.075f) * (2.0f * pi) / 0.3f);
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((t - 0.075f) * (2.0f * pi) / 0.3f) + 1.0f;
        case Ease::InOutElastic: {
            float u = t * 2.0f - 1.0f;
            const float p = 0.45f;
            const float s = p / 4.0f;
            if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * pi) / p);
            return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * (2.0f * pi) / p) + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Both halves give 0.5 at the middle, since OutBounce(0) is 0.
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value outside the enum, which then acts as linear.
    return t;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    return Raw(ease, t);
}

}  // namespace engine
