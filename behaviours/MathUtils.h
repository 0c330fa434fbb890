// Straight-line mapping and per-axis vector helpers shared by the camera framing and the sound
// volume: designers give two reference points and everything in between (and beyond) follows.
#pragma once

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace crease {

class MathUtils {
  public:
    // Masks that drop one axis when multiplied component-wise (the named axis is zeroed).
    struct Plane {
        static inline const engine::Vec3 X{0, 1, 1};
        static inline const engine::Vec3 Y{1, 0, 1};
        static inline const engine::Vec3 Z{1, 1, 0};
    };

    static float Difference(float a, float b);
    static engine::Vec3 MultiplyVector3sByAxes(const engine::Vec3& a, const engine::Vec3& b);
    // The value at x of the line through both points, extended beyond them; nothing is clamped.
    // Callers pass points with distinct x (equal x gives a slope that is not finite).
    static float GetYValueFromLine(float x, engine::Vec2 point1, engine::Vec2 point2);
    // The inverse mapping: the x at which that line reaches y.
    static float GetXValueFromLine(float y, engine::Vec2 point1, engine::Vec2 point2);
};

}  // namespace crease
