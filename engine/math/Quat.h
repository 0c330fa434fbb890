// Unit quaternions for rotations. Euler angles are degrees applied first about z, then x, then y
// (q = qy * qx * qz); the usual formulas hold unchanged in our left-handed, y-up world.
#pragma once

#include "engine/math/Vec3.h"

namespace engine {

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quat AngleAxis(float deg, const Vec3& axis);
    // Rotation that turns +z towards forward with +y as close to up as possible.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    static Quat FromToRotation(const Vec3& from, const Vec3& to);
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    // Normalised linear interpolation along the shorter arc.
    static Quat Lerp(const Quat& a, const Quat& b, float t);
    static Quat Inverse(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(const Quat& a, const Quat& b);

    // Euler angles in degrees, each in [0, 360), such that Euler(result) gives this rotation.
    Vec3 EulerAngles() const;
    Quat Normalized() const;

    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(const Vec3& v) const;
    constexpr bool operator==(const Quat&) const = default;
};

}  // namespace engine
