/*
 * Builds the transform and projection matrices and applies, multiplies and inverts them. Each
 * builder starts from the identity that a default Mat4 holds and overwrites just the entries that
 * differ. Points are column vectors, so in a product the right-hand matrix acts first. Both point
 * transforms go through MultiplyHomogeneous and differ in what they do with the fourth component.
 */
#include "engine/math/Mat4.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Mat4 Mat4::Translate(const Vec3& t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

// The entries assume a unit quaternion; nothing here normalises it, and another length would
// distort the result. For 90 degrees about y, y = w = 0.7071, so At(0, 2) = 2 * w * y = 1 and +z
// lands on +x.
Mat4 Mat4::Rotate(const Quat& q) {
    Mat4 r;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    r.At(0, 0) = 1 - 2 * (y * y + z * z);
    r.At(0, 1) = 2 * (x * y - w * z);
    r.At(0, 2) = 2 * (x * z + w * y);
    r.At(1, 0) = 2 * (x * y + w * z);
    r.At(1, 1) = 1 - 2 * (x * x + z * z);
    r.At(1, 2) = 2 * (y * z - w * x);
    r.At(2, 0) = 2 * (x * z - w * y);
    r.At(2, 1) = 2 * (y * z + w * x);
    r.At(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Mat4 Mat4::Scale(const Vec3& s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::TRS(const Vec3& t, const Quat& q, const Vec3& s) {
    // Scale acts first, along the object's own axes, then the rotation, then the translation.
    // Another order would scale or rotate the offset t as well.
    return Translate(t) * Rotate(q) * Scale(s);
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Mat4 r;
    // Cotangent of half the vertical field of view: 60 degrees gives 1 / tan(30) = about 1.732.
    float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    // With the entry above, z = nearZ gives clip depth -nearZ and z = farZ gives farZ. Dividing by
    // w = z then yields -1 and 1. The two planes must differ, or both entries divide by zero.
    r.At(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    // Copies view-space z into w for the perspective divide; the identity's 1 at (3, 3) has to be
    // cleared, or w would be z + 1.
    r.At(3, 2) = 1.0f;
    r.At(3, 3) = 0.0f;
    return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
    Mat4 r;
    // The half width is halfHeight * aspect: 5 and 0.5 give 2.5, so x = 2.5 maps to 1.
    r.At(0, 0) = 1.0f / (halfHeight * aspect);
    r.At(1, 1) = 1.0f / halfHeight;
    r.At(2, 2) = 2.0f / (farZ - nearZ);
    r.At(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(rr, k) * o.At(k, c);
            r.At(rr, c) = s;
        }
    return r;
}

void Mat4::MultiplyHomogeneous(const Vec3& p, float out[4]) const {
    for (int r = 0; r < 4; ++r) out[r] = At(r, 0) * p.x + At(r, 1) * p.y + At(r, 2) * p.z + At(r, 3);
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
    float h[4];
    MultiplyHomogeneous(p, h);
    // A point with w = 0 has no finite projection; dividing by 1 instead returns its raw
    // components and avoids infinities.
    float w = h[3] != 0.0f ? h[3] : 1.0f;
    return {h[0] / w, h[1] / w, h[2] / w};
}

// Ignores the fourth row, which suits affine matrices such as those from TRS; a perspective matrix
// needs MultiplyPoint for its divide.
Vec3 Mat4::MultiplyPoint3x4(const Vec3& p) const {
    float h[4];
    MultiplyHomogeneous(p, h);
    return {h[0], h[1], h[2]};
}

// Leaves out the translation column, so directions and offsets are turned and scaled but not
// moved. The result is not renormalised.
Vec3 Mat4::MultiplyVector(const Vec3& v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Mat4 Mat4::Inverse() const {
    // Cofactor expansion; fine for the handful of inversions a frame needs.
    const float* a = m;
    // Receives the adjugate in the same column-major layout as m. The transpose is already built
    // into the indices: inv[4], for instance, is the cofactor of a[1].
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, a[0] to a[3], reusing the four cofactors that belong to it.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The test is for exactly zero, so a small but valid scale still inverts: 0.01 on each axis
    // gives a determinant near 0.000001.
    if (det == 0.0f) return r;  // singular: identity rather than garbage
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
    return r;
}

}  // namespace engine
