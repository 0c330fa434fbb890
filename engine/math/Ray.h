// A half line from an origin along a unit direction: what a camera casts through a screen point
// and what physics ray casts take.
#pragma once

#include "engine/math/Vec3.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};

    constexpr Ray() = default;
    // The direction is normalised here so that distances along the ray are world units; a zero
    // direction stays zero (Vec3::Normalized), which callers treat as "no ray".
    Ray(const Vec3& o, const Vec3& d) : origin(o), direction(d.Normalized()) {}

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
