// A triple of 32-bit floats with y up, x right and z forward (a left-handed world).
#pragma once

#include <cmath>

namespace engine {

// A value type for points, directions and scales alike, starting at zero. The operators work per
// component, and the compound ones are written in terms of the plain ones, so a change to those
// carries over.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    // Exact comparison without tolerance: values that differ by rounding are unequal, while 0 and
    // -0 are equal.
    constexpr bool operator==(const Vec3&) const = default;
    // Index 0 is x and 1 is y; every other index reaches z, so callers must stay within 0..2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, so compare it with a squared limit: a distance of 3 becomes 9.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit length, or the zero vector when the length is 0.00001 or less.
    Vec3 Normalized() const {
        float m = Magnitude();
        // The fallback is exactly zero, so callers can detect a missing direction by testing
        // SqrMagnitude() against 0.
        return m > 0.00001f ? Vec3{x / m, y / m, z / m} : Vec3{};
    }

    static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Right cross Up gives Forward, (0, 0, 1); swapping the operands flips the sign.
    static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Magnitude(); }
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
        // Clamping t keeps the result between a and b; LerpUnclamped extrapolates instead.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    static constexpr Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
        Vec3 d = target - current;
        float m = d.Magnitude();
        // Returning the target itself prevents overshoot and rounding drift on the last step. The
        // zero test matters for a negative maxDistance, which the first comparison lets through
        // and which would otherwise divide by 0.
        if (m <= maxDistance || m == 0.0f) return target;
        return current + d / m * maxDistance;
    }
    static Vec3 Min(const Vec3& a, const Vec3& b) {
        // Works per component, so the result can be a corner that is neither input: (1, 5, 0) and
        // (2, 3, 0) give (1, 3, 0). With fmin a NaN component yields the other operand's value.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vec3 Max(const Vec3& a, const Vec3& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
};

// Lets the scalar stand on the left, which a member operator cannot offer.
constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

}  // namespace engine
