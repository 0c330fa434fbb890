// 4x4 matrices, column-major (m[column * 4 + row]), for transforms and camera projections.
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(const Vec3& t);
    static Mat4 Rotate(const Quat& q);
    static Mat4 Scale(const Vec3& s);
    static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
    // Left-handed projections mapping view space (camera looking along +z) to clip space with
    // depth in [-1, 1].
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 Orthographic(float halfHeight, float aspect, float nearZ, float farZ);

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(const Vec3& p) const;  // with the perspective divide
    Vec3 MultiplyPoint3x4(const Vec3& p) const;
    Vec3 MultiplyVector(const Vec3& v) const;
    // (x, y, z, w) of the product with (p, 1), without the divide.
    void MultiplyHomogeneous(const Vec3& p, float out[4]) const;
    Mat4 Inverse() const;
};

}  // namespace engine
