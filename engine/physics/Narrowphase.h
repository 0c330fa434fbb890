// Exact tests between the collider shapes placed in the world: the signed separation of two
// shapes and ray hits. Queries and contact events use these instead of Bullet's contact points,
// which report shapes up to 0.02 apart, count touching faces as touching and lag a step behind.
#pragma once

#include <cstdint>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

// A collider shape with its final world placement (scale already applied).
struct WorldShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule };

    Kind kind = Kind::Box;
    Vec3 center;
    // Box: its unit axes. Capsule: axes[0] is the direction of its core segment.
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 half;                 // box half extents
    float radius = 0.0f;       // sphere and capsule
    float halfSegment = 0.0f;  // capsule: half the length of the core segment (0 makes a sphere)

    static WorldShape Box(const Vec3& center, const Quat& rotation, const Vec3& half);
    static WorldShape Sphere(const Vec3& center, float radius);
    static WorldShape Capsule(const Vec3& center, const Vec3& direction, float halfSegment, float radius);

    // The world axis-aligned bounds.
    void Bounds(Vec3& min, Vec3& max) const;
};

struct ShapeContact {
    // Positive: the gap between the shapes (for two boxes, the largest gap along a separating
    // axis, which is the true gap wherever faces face each other). Negative: they overlap, by the
    // smallest penetration depth for two boxes and at least the sum of the radii's reach for round
    // shapes. Zero: exactly touching.
    float separation = 0.0f;
    Vec3 normal{0, 1, 0};  // from the first shape towards the second
    Vec3 point;            // a representative point between the two
};

struct ShapeRayHit {
    float distance = 0.0f;
    Vec3 normal;
};

class Narrowphase {
  public:
    static ShapeContact Contact(const WorldShape& a, const WorldShape& b);
    static float Separation(const WorldShape& a, const WorldShape& b) { return Contact(a, b).separation; }

    // A ray from origin along the unit direction, up to maxDistance. A ray that starts inside a
    // shape does not see it, as game code expects from a ray cast.
    static bool Raycast(const WorldShape& shape, const Vec3& origin, const Vec3& direction, float maxDistance,
                        ShapeRayHit& hit);

    // The point of the (solid) box nearest to p.
    static Vec3 ClosestPointOnBox(const WorldShape& box, const Vec3& p);
    // The points nearest to each other on segment [p0, p1] and the solid box.
    static float SegmentBoxDistance(const Vec3& p0, const Vec3& p1, const WorldShape& box, Vec3& onSegment,
                                    Vec3& onBox);
    // The points nearest to each other on segments [p0, p1] and [q0, q1].
    static float SegmentSegmentDistance(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1,
                                        Vec3& onP, Vec3& onQ);
};

}  // namespace engine
