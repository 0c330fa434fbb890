// Straight-line mapping in 32-bit floats, in the order the framing reference points were tuned with.
#include "behaviours/MathUtils.h"

#include <cmath>

namespace crease {

float MathUtils::Difference(float a, float b) {
    return std::fabs(a - b);
}

engine::Vec3 MathUtils::MultiplyVector3sByAxes(const engine::Vec3& a, const engine::Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

float MathUtils::GetYValueFromLine(float x, engine::Vec2 point1, engine::Vec2 point2) {
    const float m = (point2.y - point1.y) / (point2.x - point1.x);
    const float c = point1.y - point1.x * m;
    return m * x + c;
}

float MathUtils::GetXValueFromLine(float y, engine::Vec2 point1, engine::Vec2 point2) {
    const float m = (point2.y - point1.y) / (point2.x - point1.x);
    const float c = point1.y - point1.x * m;
    return (y - c) / m;
}

}  // namespace crease
