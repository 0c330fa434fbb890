/*
 * Builds rotations from angles, axes and directions, blends them, and converts them back to Euler
 * angles. Most formulas work on half angles, because a turn by h degrees is stored as the sine and
 * cosine of h / 2. They expect unit quaternions, so the blends and direction builders normalise
 * before returning. A quaternion and its negation are the same rotation, which the blends and
 * Angle must allow for. Degenerate input, such as a zero axis, falls back to the identity.
 */
#include "engine/math/Quat.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    float hx = xDeg * Mathf::Deg2Rad * 0.5f;
    float hy = yDeg * Mathf::Deg2Rad * 0.5f;
    float hz = zDeg * Mathf::Deg2Rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    // The product applies z first, then x, then y. EulerAngles inverts exactly this order, so the
    // two must change together.
    return qy * qx * qz;
}

Quat Quat::AngleAxis(float deg, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    // Normalized returns the exact zero vector for a tiny axis, which makes this comparison
    // reliable.
    if (n.SqrMagnitude() == 0.0f) return Identity();
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

namespace {
// Quaternion of the rotation matrix whose columns are the images of x, y and z.
Quat FromBasis(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
    float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one component, chosen large enough to keep the division
    // stable. The trace equals 4w² - 1, so a positive one means |w| > 0.5. A half turn about x has
    // diagonal (1, -1, -1) and trace -1; the next branch then gets s = 4 and x = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}
}  // namespace

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    // The operand order matters: up = +y and f = +z give +x, while swapping them would mirror the
    // basis.
    Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0.0f) {
        // Looking straight along up: any right vector perpendicular to forward will do.
        r = Vec3::Cross(Vec3::Forward(), f).Normalized();
        // Reached when forward and up both lie along z, where the cross product above is zero too.
        if (r.SqrMagnitude() == 0.0f) r = Vec3::Right();
    }
    // f and r are perpendicular unit vectors, so u needs no normalising.
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.Normalized();
    Vec3 b = to.Normalized();
    float d = Vec3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite vectors have a zero cross product and so no unique axis; a half turn about any
    // perpendicular will do. If a lies nearly along x, the cross product with +x is too short and
    // +y is used instead.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), which normalise to the
    // half-angle form. From +x to +y this is (0, 0, 1, 1), or 90 degrees about z. A zero input
    // gives (0, 0, 0, 1), the identity.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b0, float t) {
    t = Mathf::Clamp01(t);
    Quat b = b0;
    float cosom = Dot(a, b);
    // Negating one end keeps its rotation but makes the blend take the shorter arc.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    // Close to parallel, sin(omega) approaches 0 and the weights below would lose precision; Lerp
    // is nearly identical over so small an arc.
    if (cosom > 0.9995f) return Lerp(a, b, t);
    float omega = std::acos(std::min(cosom, 1.0f));
    float so = std::sin(omega);
    float s0 = std::sin((1.0f - t) * omega) / so;
    float s1 = std::sin(t * omega) / so;
    return Quat{a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1}
        .Normalized();
}

Quat Quat::Lerp(const Quat& a, const Quat& b, float t) {
    t = Mathf::Clamp01(t);
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quat r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
           a.w + (b.w * sign - a.w) * t};
    return r.Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Rotations less than
    // about 0.16 degrees apart report exactly 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quat Quat::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vec3 Quat::operator*(const Vec3& v) const {
    // v' = v + 2w (q x v) + 2 q x (q x v)
    Vec3 q{x, y, z};
    Vec3 t = Vec3::Cross(q, v) * 2.0f;
    return v + t * w + Vec3::Cross(q, t);
}

Vec3 Quat::EulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz that identify the three angles.
    float r12 = 2.0f * (y * z - w * x);         // = -sin(ax)
    float r02 = 2.0f * (x * z + w * y);         // = sin(ay) cos(ax)
    float r22 = 1.0f - 2.0f * (x * x + y * y);  // = cos(ay) cos(ax)
    float r10 = 2.0f * (x * y + w * z);         // = sin(az) cos(ax)
    float r11 = 1.0f - 2.0f * (x * x + z * z);  // = cos(az) cos(ax)
    float ax, ay, az;
    // Rounding can push the value just past 1, where asin would return NaN.
    float s = Mathf::Clamp(-r12, -1.0f, 1.0f);
    if (std::fabs(s) > 0.99999f) {
        // Gimbal lock: z and y turn about the same axis; put it all on y.
        ax = s > 0 ? Mathf::Pi * 0.5f : -Mathf::Pi * 0.5f;
        float r00 = 1.0f - 2.0f * (y * y + z * z);
        float r20 = 2.0f * (x * z - w * y);
        // With z fixed at 0, r00 is cos(ay) and r20 is -sin(ay). At x = 90 only y - z matters, so
        // {90, 30, 20} reads back as about {90, 10, 0}.
        ay = std::atan2(-r20, r00);
        az = 0.0f;
    } else {
        ax = std::asin(s);
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    }
    return {Mathf::WrapDegrees(ax * Mathf::Rad2Deg), Mathf::WrapDegrees(ay * Mathf::Rad2Deg),
            Mathf::WrapDegrees(az * Mathf::Rad2Deg)};
}

}  // namespace engine
