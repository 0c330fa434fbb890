// Scalar helpers in 32-bit floats: the angle factor, clamping, interpolation and the approximate
// float equality that game code compares positions with.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float Pi = 3.14159265358979f;
    // The degrees-to-radians factor the game's rotations use, exactly as written in 32 bits.
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    // |b - a| < max(0.000001 * max(|a|, |b|), 8 * smallest positive float).
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    // Wraps an angle in degrees into [0, 360).
    static float WrapDegrees(float deg) {
        float r = std::fmod(deg, 360.0f);
        if (r < 0.0f) r += 360.0f;
        if (r >= 360.0f) r = 0.0f;  // fmod of a value just below 0 can round up to 360
        return r;
    }
    // Rounds to the nearest whole number, halves to the even one (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
    static float RoundToEven(float v) { return std::nearbyint(v); }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
};

}  // namespace engine
