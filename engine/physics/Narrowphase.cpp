// Separation and ray tests for boxes, spheres and capsules. Spheres and capsules are treated as a
// core (a point or a segment) grown by a radius, so every pair reduces to a box or a core.
#include "engine/physics/Narrowphase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Measures how far apart two placed shapes are and finds where a ray first meets one. Contact
// picks the routine: two boxes go through a separating-axis test, a box and a round shape through
// a numeric search along the core, and two round shapes through a direct segment-to-segment
// solution. Raycast works on its own, with slabs for a box and end spheres plus a side surface for
// round shapes. The box axes must be unit length and perpendicular, because dot products with them
// are used directly as distances. Nothing is kept between calls, and Raycast writes its hit only
// when it returns true.
constexpr float kParallel = 1e-5f;

float Dot(const Vec3& a, const Vec3& b) {
    return Vec3::Dot(a, b);
}

// The fallback covers vectors too short to have a usable direction, where dividing by the length
// would give infinities or NaN.
Vec3 SafeNormal(const Vec3& v, const Vec3& fallback) {
    float m = v.Magnitude();
    return m > 1e-12f ? v / m : fallback;
}

bool IsRound(const WorldShape& s) {
    return s.kind != WorldShape::Kind::Box;
}

// A sphere keeps halfSegment at 0, so both ends land on its centre and the callers need no
// separate case for it.
void CoreSegment(const WorldShape& s, Vec3& p0, Vec3& p1) {
    Vec3 d = s.axes[0] * s.halfSegment;
    p0 = s.center - d;
    p1 = s.center + d;
}

float PointSegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b, Vec3& onSegment) {
    Vec3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // A segment of zero length gets t = 0, which avoids dividing by zero and measures to its
    // start.
    float t = len2 > 0.0f ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    onSegment = a + ab * t;
    return (p - onSegment).Magnitude();
}

// Depth of a point inside a box and the face it is nearest to; negative when outside.
float DepthInBox(const WorldShape& box, const Vec3& p, Vec3& faceNormal) {
    Vec3 d = p - box.center;
    float best = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float l = Dot(d, box.axes[i]);
        float pen = box.half[i] - std::fabs(l);
        // The first axis always seeds the result, since best starts at 0 and an inside point has
        // only positive values. Later axes must be strictly smaller, so equal depths keep the
        // earlier axis; at the exact centre of a cube the normal is axes[0].
        if (i == 0 || pen < best) {
            best = pen;
            faceNormal = l >= 0.0f ? box.axes[i] : -box.axes[i];
        }
    }
    return best;
}

// Projects both boxes on up to 15 axes: three face normals of each and the cross products of their
// edges. The largest signed gap wins. If it is positive, that axis separates the boxes; if it is
// negative, it is the shallowest overlap. For example, overlaps of 0.6 on x and 0.15 on y give
// -0.15 along y.
ShapeContact BoxBox(const WorldShape& a, const WorldShape& b) {
    const Vec3 t = b.center - a.center;
    float best = -INFINITY;
    Vec3 bestAxis{0, 1, 0};
    auto test = [&](const Vec3& axis, bool isEdge) {
        // The reach of a box along an axis is the sum of its half extents, each weighted by how
        // far its own axis leans that way.
        float ra = a.half.x * std::fabs(Dot(a.axes[0], axis)) + a.half.y * std::fabs(Dot(a.axes[1], axis)) +
                   a.half.z * std::fabs(Dot(a.axes[2], axis));
        float rb = b.half.x * std::fabs(Dot(b.axes[0], axis)) + b.half.y * std::fabs(Dot(b.axes[1], axis)) +
                   b.half.z * std::fabs(Dot(b.axes[2], axis));
        float d = Dot(t, axis);
        float s = std::fabs(d) - ra - rb;
        // Face axes win ties, so that boxes lying on each other report a face normal.
        if (s > best + (isEdge ? 1e-5f : 0.0f)) {
            best = s;
            // The axis is turned to point from a to b, which is the direction the contact normal
            // promises.
            bestAxis = d >= 0.0f ? axis : -axis;
        }
    };
    for (int i = 0; i < 3; ++i) test(a.axes[i], false);
    for (int i = 0; i < 3; ++i) test(b.axes[i], false);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Vec3 c = Vec3::Cross(a.axes[i], b.axes[j]);
            float m = c.Magnitude();
            // Nearly parallel edges give a cross product close to zero, whose direction is mostly
            // rounding noise. The face axes already cover that case. The rest are divided by their
            // length, since the projections need a unit axis.
            if (m > kParallel) test(c / m, true);
        }
    }
    Vec3 amin, amax, bmin, bmax;
    a.Bounds(amin, amax);
    b.Bounds(bmin, bmax);
    // The middle of where the bounds meet (or of the gap between them).
    Vec3 lo = Vec3::Max(amin, bmin);
    Vec3 hi = Vec3::Min(amax, bmax);
    return {best, bestAxis, (lo + hi) * 0.5f};
}

// A box against a round shape; the normal points from the box towards the round shape.
ShapeContact BoxRound(const WorldShape& box, const WorldShape& round) {
    Vec3 p0, p1, onCore, onBox;
    CoreSegment(round, p0, p1);
    float d = Narrowphase::SegmentBoxDistance(p0, p1, box, onCore, onBox);
    // The core lies outside the box, so the gap is its distance less the radius, and the point is
    // halfway across that gap. A ball of radius 0.25 centred 0.5 above a face gives a separation
    // of 0.25 and a point 0.125 above the face. With a radius above 0.5 the same formula gives a
    // negative separation.
    if (d > 0.0f) {
        Vec3 n = (onCore - onBox) / d;
        return {d - round.radius, n, onBox + n * ((d - round.radius) * 0.5f)};
    }
    // The core reaches into the box. Its depth along the segment is concave (a minimum of
    // concave functions), so its deepest point is found by a golden-section search too; a thin
    // capsule through the middle of a box must read as deep inside, not as grazing it.
    Vec3 n;
    // onCore is just some point of the core that touches the box, so this depth is only a starting
    // value. For a sphere it is final, as the core is a single point.
    float depth = DepthInBox(box, onCore, n);
    if (round.halfSegment > 0.0f) {
        auto depthAt = [&](float t, Vec3& p, Vec3& normal) {
            p = p0 + (p1 - p0) * t;
            return DepthInBox(box, p, normal);
        };
        constexpr float kInvPhi = 0.618034f;
        float lo = 0.0f, hi = 1.0f;
        float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
        Vec3 p, nn;
        float f1 = depthAt(x1, p, nn), f2 = depthAt(x2, p, nn);
        for (int i = 0; i < 40 && hi - lo > 1e-7f; ++i) {
            // The larger sample is kept here, the mirror of SegmentBoxDistance, because this
            // search looks for a maximum. Both samples lie at golden-ratio positions, so the
            // surviving one can be reused and each round costs one new evaluation.
            if (f1 >= f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - kInvPhi * (hi - lo);
                f1 = depthAt(x1, p, nn);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + kInvPhi * (hi - lo);
                f2 = depthAt(x2, p, nn);
            }
        }
        float deepest = depthAt(0.5f * (lo + hi), p, nn);
        if (deepest > depth) {
            depth = deepest;
            onCore = p;
            n = nn;
        }
    }
    // Rounding can leave a touching core slightly outside the box, so the depth is held at zero or
    // more. The separation is then never above minus the radius. A centre 0.2 below a face with
    // radius 0.1 gives -0.3.
    return {-(std::max(depth, 0.0f) + round.radius), n, onCore};
}

ShapeContact RoundRound(const WorldShape& a, const WorldShape& b) {
    Vec3 a0, a1, b0, b1, onA, onB;
    CoreSegment(a, a0, a1);
    CoreSegment(b, b0, b1);
    float d = Narrowphase::SegmentSegmentDistance(a0, a1, b0, b1, onA, onB);
    // Cores that meet or cross leave no direction between their nearest points, so the line
    // between the centres stands in, and then straight up if the centres coincide too.
    Vec3 n = d > 1e-12f ? (onB - onA) / d : SafeNormal(b.center - a.center, Vec3{0, 1, 0});
    float sep = d - a.radius - b.radius;
    // This is the middle between the two surfaces. Radii 1 and 1.5 with centres 3 apart give a
    // separation of 0.5 and a point 1 + 0.25 = 1.25 from the first centre.
    return {sep, n, onA + n * (a.radius + sep * 0.5f)};
}

// Solves the ray against the sphere as a quadratic whose leading term is 1, so dir must be unit
// length. From 5 away, aimed at the centre of a unit sphere, b = -5, c = 24 and the root of disc
// is 1, which gives a hit at 4.
bool RaySphere(const Vec3& center, float radius, const Vec3& o, const Vec3& dir, float& t) {
    Vec3 m = o - center;
    float b = Dot(m, dir);
    float c = m.SqrMagnitude() - radius * radius;
    if (c < 0.0f) return false;  // inside
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    float hit = -b - std::sqrt(disc);
    if (hit < 0.0f) return false;
    t = hit;
    return true;
}

}  // namespace

WorldShape WorldShape::Box(const Vec3& center, const Quat& rotation, const Vec3& half) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    // No turn leaves the axes exactly as they are, which is what the rotation would give them; the
    // board asks thousands of unturned boxes per swipe.
    if (!(rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f)) {
        s.axes[0] = rotation * Vec3{1, 0, 0};
        s.axes[1] = rotation * Vec3{0, 1, 0};
        s.axes[2] = rotation * Vec3{0, 0, 1};
    }
    s.half = half;
    return s;
}

WorldShape WorldShape::Sphere(const Vec3& center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

WorldShape WorldShape::Capsule(const Vec3& center, const Vec3& direction, float halfSegment, float radius) {
    WorldShape s;
    s.kind = Kind::Capsule;
    s.center = center;
    s.axes[0] = SafeNormal(direction, Vec3{0, 1, 0});
    s.halfSegment = halfSegment;
    s.radius = radius;
    return s;
}

void WorldShape::Bounds(Vec3& min, Vec3& max) const {
    Vec3 ext;
    if (kind == Kind::Box) {
        for (int i = 0; i < 3; ++i)
            ext[i] = half.x * std::fabs(axes[0][i]) + half.y * std::fabs(axes[1][i]) +
                     half.z * std::fabs(axes[2][i]);
    } else {
        // A capsule's core reaches along each world axis by its direction's share of halfSegment,
        // and the radius adds the same amount everywhere. With halfSegment 0 only the radius is
        // left.
        for (int i = 0; i < 3; ++i) ext[i] = halfSegment * std::fabs(axes[0][i]) + radius;
    }
    min = center - ext;
    max = center + ext;
}

Vec3 Narrowphase::ClosestPointOnBox(const WorldShape& box, const Vec3& p) {
    Vec3 d = p - box.center;
    Vec3 q = box.center;
    for (int i = 0; i < 3; ++i) {
        // Clamping each local coordinate on its own gives the nearest point, as the box axes are
        // perpendicular. A point inside the box is not clamped and comes back as itself, up to
        // rounding, so its distance is zero.
        float l = std::clamp(Dot(d, box.axes[i]), -box.half[i], box.half[i]);
        q += box.axes[i] * l;
    }
    return q;
}

float Narrowphase::SegmentBoxDistance(const Vec3& p0, const Vec3& p1, const WorldShape& box, Vec3& onSegment,
                                      Vec3& onBox) {
    auto distAt = [&](float t, Vec3& p, Vec3& q) {
        p = p0 + (p1 - p0) * t;
        q = ClosestPointOnBox(box, p);
        // The search compares squared distances, which have their minimum at the same place, and
        // the root is taken once at the end.
        return (p - q).SqrMagnitude();
    };
    if ((p1 - p0).SqrMagnitude() == 0.0f) {
        float d2 = distAt(0.0f, onSegment, onBox);
        return std::sqrt(d2);
    }
    // The distance from a point moving along a segment to a convex solid is convex in the
    // segment's parameter, so a golden-section search finds its minimum.
    constexpr float kInvPhi = 0.618034f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
    Vec3 p, q;
    float f1 = distAt(x1, p, q), f2 = distAt(x2, p, q);
    // Each round keeps about 61.8% of the range, so it falls below 1e-7 after about 34 rounds. The
    // limit of 40 ends the loop even if rounding stops the range from shrinking.
    for (int i = 0; i < 40 && hi - lo > 1e-7f; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = distAt(x1, p, q);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = distAt(x2, p, q);
        }
    }
    // The ends are checked too: the search narrows onto an interior point even when an end is
    // as close.
    float bestT = 0.5f * (lo + hi);
    float best = distAt(bestT, onSegment, onBox);
    for (float t : {0.0f, 1.0f}) {
        float f = distAt(t, p, q);
        if (f < best) {
            best = f;
            onSegment = p;
            onBox = q;
        }
    }
    return std::sqrt(best);
}

float Narrowphase::SegmentSegmentDistance(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1,
                                          Vec3& onP, Vec3& onQ) {
    const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= 1e-12f && e <= 1e-12f) {
        // both points
    } else if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments have no single nearest pair and a denominator near zero, so s
            // starts at 0 and t is worked out from it.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves the segment it is pinned to that end, and s is solved again for the
            // pinned point. Take parallel segments from y = -1 to 1 and from -0.5 to 1.5: s = 0
            // gives t = -0.25, so t becomes 0 and s becomes 0.25, which pairs the points at y =
            // -0.5.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    onP = p0 + d1 * s;
    onQ = q0 + d2 * t;
    return (onP - onQ).Magnitude();
}

ShapeContact Narrowphase::Contact(const WorldShape& a, const WorldShape& b) {
    const bool ra = IsRound(a), rb = IsRound(b);
    if (!ra && !rb) return BoxBox(a, b);
    if (ra && rb) return RoundRound(a, b);
    if (!ra) return BoxRound(a, b);
    // BoxRound needs the box first, so the shapes are swapped and the normal is flipped back to
    // point from a to b. Separation and point do not depend on the order.
    ShapeContact c = BoxRound(b, a);
    c.normal = -c.normal;
    return c;
}

bool Narrowphase::Raycast(const WorldShape& shape, const Vec3& o, const Vec3& dir, float maxDistance,
                          ShapeRayHit& hit) {
    if (shape.kind == WorldShape::Kind::Box) {
        const Vec3 m = o - shape.center;
        float tNear = -INFINITY, tFar = INFINITY;
        int axis = -1;
        float axisSign = 1.0f;
        for (int i = 0; i < 3; ++i) {
            float oi = Dot(m, shape.axes[i]);
            float di = Dot(dir, shape.axes[i]);
            float h = shape.half[i];
            // A ray parallel to this pair of faces never crosses them. It misses when it starts
            // outside them, and otherwise this axis sets no limit.
            if (std::fabs(di) < 1e-12f) {
                if (oi < -h || oi > h) return false;
                continue;
            }
            float t1 = (-h - oi) / di, t2 = (h - oi) / di;
            float sign = -1.0f;  // entering through the negative face
            if (t1 > t2) {
                std::swap(t1, t2);
                sign = 1.0f;
            }
            // The ray is inside the box only once it has entered all three slabs, so the latest
            // entry gives both the distance and the face hit. From y = 10 straight down onto a
            // half height of 0.05, the crossings 10.05 and 9.95 are swapped, which gives 9.95 and
            // the positive face.
            if (t1 > tNear) {
                tNear = t1;
                axis = i;
                axisSign = sign;
            }
            tFar = std::min(tFar, t2);
            if (tNear > tFar) return false;
        }
        // A negative entry means the ray starts inside or the box lies behind it. A hit at exactly
        // maxDistance counts.
        if (axis < 0 || tNear < 0.0f || tNear > maxDistance) return false;
        hit.distance = tNear;
        hit.normal = shape.axes[axis] * axisSign;
        return true;
    }

    Vec3 p0, p1, onCore;
    CoreSegment(shape, p0, p1);
    // This must come before the end spheres are tried: a ray starting in the middle of a capsule
    // is outside both of them and would otherwise report a hit from within.
    if (PointSegmentDistance(o, p0, p1, onCore) < shape.radius) return false;  // starts inside
    float best = INFINITY;
    Vec3 bestNormal;
    float t;
    for (const Vec3& end : {p0, p1}) {
        if (RaySphere(end, shape.radius, o, dir, t) && t < best) {
            best = t;
            bestNormal = (o + dir * t - end) / shape.radius;
        }
    }
    if (shape.halfSegment > 0.0f) {
        const Vec3& u = shape.axes[0];
        Vec3 m = o - shape.center;
        // Removing the part along the core turns the side into a circle seen end on. From x = -4
        // towards +x with radius 0.5, b = -4, c = 15.75 and disc = 0.25, so tc = 3.5.
        Vec3 dp = dir - u * Dot(dir, u);
        Vec3 mp = m - u * Dot(m, u);
        float a = dp.SqrMagnitude();
        // A ray running along the core can enter only through an end sphere, and dividing by a
        // would blow up.
        if (a > 1e-12f) {
            float b = Dot(mp, dp);
            float c = mp.SqrMagnitude() - shape.radius * shape.radius;
            float disc = b * b - a * c;
            if (disc >= 0.0f) {
                float tc = (-b - std::sqrt(disc)) / a;
                float along = Dot(m + dir * tc, u);
                // The quadratic describes an endless cylinder, so hits beyond the core's ends are
                // dropped and left to the end spheres.
                if (tc >= 0.0f && std::fabs(along) <= shape.halfSegment && tc < best) {
                    best = tc;
                    bestNormal = SafeNormal(mp + dp * tc, Vec3{0, 1, 0});
                }
            }
        }
    }
    if (!(best <= maxDistance)) return false;
    hit.distance = best;
    hit.normal = SafeNormal(bestNormal, Vec3{0, 1, 0});
    return true;
}

}  // namespace engine
