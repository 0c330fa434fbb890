// The exact shape tests behind queries and events, against separations worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Narrowphase.h"

namespace engine {
namespace {

// Checks separations, contact normals, ray hits and segment distances against values that can be
// worked out by hand. Two tables drive most of it: each row builds its shapes through the short
// helpers here, and a loop runs the row under its name. The remaining tests cover what a table of
// separations does not show, such as cores running through a box, the direction of normals and the
// nearest points themselves. The tests share no state, so they can run in any order.
WorldShape Box(Vec3 c, Vec3 half, Quat q = Quat::Identity()) {
    return WorldShape::Box(c, q, half);
}
WorldShape Ball(Vec3 c, float r) {
    return WorldShape::Sphere(c, r);
}
WorldShape Pill(Vec3 c, Vec3 dir, float halfSeg, float r) {
    return WorldShape::Capsule(c, dir, halfSeg, r);
}

// The tolerance is set per row because the paths differ in precision. The touching boxes use 0, so
// their separation must come out as exactly zero.
struct PairCase {
    const char* name;
    WorldShape a;
    WorldShape b;
    float separation;
    float tolerance;
};

TEST(PhysicsNarrowphase, SeparationTable) {
    // Half of this, about 0.707, is how far a unit cube turned by 45 degrees reaches along x. With
    // the other centre at 0.707 + 0.6 and its half extent 0.5, the gap is 0.1.
    const float s2 = std::sqrt(2.0f);
    const Quat y45 = Quat::AngleAxis(45, Vec3::Up());
    // For overlapping boxes the expected value is the shallowest axis. Half heights 0.05 and 0.1
    // on one centre give -0.15, against -0.6 on x. In the corner row, the ball at (2, 2, 1) is
    // nearest to (1, 1, 1), so the distance is the root of 2, less the radius 0.5.
    const PairCase cases[] = {
        {"boxes apart on x", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({1.5f, 0, 0}, {0.5f, 0.5f, 0.5f}), 0.5f,
         1e-6f},
        {"boxes touching faces", Box({0.5f, 0, 0.5f}, {0.5f, 0.05f, 0.5f}),
         Box({1.5f, 0, 0.5f}, {0.5f, 0.05f, 0.5f}), 0.0f, 0.0f},
        {"boxes overlapping, thin axis wins", Box({1.5f, 0, 0.5f}, {0.5f, 0.05f, 0.5f}),
         Box({1.5f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}), -0.15f, 1e-6f},
        {"query on a shared edge", Box({1.0f, 0, 0.5f}, {0.1f, 0.1f, 0.1f}),
         Box({0.5f, 0, 0.5f}, {0.5f, 0.05f, 0.5f}), -0.1f, 1e-6f},
        {"turned box corner towards a face", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, y45),
         Box({0.5f * s2 + 0.6f, 0, 0}, {0.5f, 0.5f, 0.5f}), 0.1f, 1e-5f},
        {"turned box corner into a face", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, y45),
         Box({0.5f * s2 + 0.4f, 0, 0}, {0.5f, 0.5f, 0.5f}), -0.1f, 1e-5f},
        {"spheres", Ball({0, 0, 0}, 1), Ball({0, 3, 0}, 1.5f), 0.5f, 1e-6f},
        {"spheres overlapping", Ball({0, 0, 0}, 1), Ball({0, 1, 0}, 0.5f), -0.5f, 1e-6f},
        {"sphere over a box face", Box({0, 0, 0}, {1, 1, 1}), Ball({0, 1.5f, 0}, 0.25f), 0.25f, 1e-6f},
        {"sphere at a box corner", Box({0, 0, 0}, {1, 1, 1}), Ball({2, 2, 1}, 0.5f), s2 - 0.5f, 1e-5f},
        {"sphere centre inside a box", Box({0, 0, 0}, {1, 1, 1}), Ball({0, 0.8f, 0}, 0.1f), -0.3f, 1e-6f},
        {"capsule lying over a box", Box({0, 0, 0}, {1, 0.5f, 1}), Pill({0, 1, 0}, {1, 0, 0}, 2, 0.25f),
         0.25f, 1e-5f},
        {"capsule end near a box edge", Box({0, 0, 0}, {1, 1, 1}), Pill({3.5f, 0, 0}, {1, 0, 0}, 2, 0.25f),
         0.25f, 1e-5f},
        {"capsules crossing apart", Pill({0, 0, 0}, {1, 0, 0}, 1, 0.2f), Pill({0, 1, 0}, {0, 0, 1}, 1, 0.3f),
         0.5f, 1e-6f},
        {"capsules parallel", Pill({0, 0, 0}, {0, 1, 0}, 1, 0.2f), Pill({1, 0.5f, 0}, {0, 1, 0}, 1, 0.3f),
         0.5f, 1e-6f},
        {"sphere against capsule cap", Pill({0, 0, 0}, {0, 1, 0}, 1, 0.5f), Ball({0, 2, 0}, 0.25f), 0.25f,
         1e-6f},
    };
    for (const PairCase& c : cases) {
        // Adds the row's name to a failure message, as the expectations below are shared by the
        // whole table.
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Narrowphase::Separation(c.a, c.b), c.separation, c.tolerance);
        // The separation does not depend on which shape comes first.
        EXPECT_NEAR(Narrowphase::Separation(c.b, c.a), c.separation, c.tolerance);
    }
}

TEST(PhysicsNarrowphase, ACoreInsideABoxOverlapsByAtLeastItsRadius) {
    // Only the sign matters to queries and events; a round shape whose core runs through a box
    // must read as overlapping however small its radius.
    WorldShape box = Box({0, 0, 0}, {1, 1, 1});
    // The core runs right through the box and is deepest at the centre, 1 from the nearest faces,
    // so the result is -(1 + 0.25). The looser tolerance allows for the numeric search.
    EXPECT_NEAR(Narrowphase::Separation(box, Pill({0, 0, 0}, {0, 0, 1}, 3, 0.25f)), -1.25f, 1e-4f);
    // The core lies 0.5 below the top face, so the depth is about 0.5 even though the radius is
    // tiny. A result near zero would mean that only the point of entry was measured.
    EXPECT_LE(Narrowphase::Separation(box, Pill({0, 0.5f, 0}, {0, 0, 1}, 3, 1e-6f)), -0.49f);
    EXPECT_LE(Narrowphase::Separation(box, Ball({0.5f, 0, 0}, 1e-6f)), -0.5f);
}

TEST(PhysicsNarrowphase, NormalsPointFromTheFirstShapeToTheSecond) {
    // The centre is 0.2 above the top face while the radius is 0.5, so the shapes overlap but the
    // core stays outside. The normal therefore comes from the nearest points, not from the depth
    // inside the box.
    ShapeContact c = Narrowphase::Contact(Box({0, 0, 0}, {1, 1, 1}), Ball({0, 1.2f, 0}, 0.5f));
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-6f);
    // The same pair in reverse order goes through the swap in Contact, so the normal must change
    // sign.
    c = Narrowphase::Contact(Ball({0, 1.2f, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}));
    EXPECT_NEAR(c.normal.y, -1.0f, 1e-6f);
    c = Narrowphase::Contact(Box({0, 0, 0}, {1, 1, 1}), Box({0, 0, 1.9f}, {1, 1, 1}));
    EXPECT_NEAR(c.normal.z, 1.0f, 1e-6f);
    // The bounds overlap from z = 0.9 to z = 1, and the contact point is the middle of that
    // stretch.
    EXPECT_NEAR(c.point.z, 0.95f, 1e-6f);
}

// The distance and normal matter only for rows that hit; rows that miss fill them with
// placeholders.
struct RayCase {
    const char* name;
    WorldShape shape;
    Vec3 origin;
    Vec3 dir;
    float maxDistance;
    bool hits;
    float distance;
    Vec3 normal;
};

TEST(PhysicsNarrowphase, RayTable) {
    // The two reach rows pin down the limit: a top face at 9.95 is missed with a reach of 9.9,
    // while a face exactly 10 away is hit with a reach of 10. In the cap row the capsule's top is
    // at 1 + 0.5 = 1.5, so a ray from y = 5 travels 3.5.
    const RayCase cases[] = {
        {"down onto a box",
         Box({0, 0, 0}, {0.5f, 0.05f, 0.5f}),
         {0, 10, 0},
         {0, -1, 0},
         1000,
         true,
         9.95f,
         {0, 1, 0}},
        {"box beyond reach", Box({0, 0, 0}, {0.5f, 0.05f, 0.5f}), {0, 10, 0}, {0, -1, 0}, 9.9f, false, 0, {}},
        {"box exactly at reach",
         Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
         {0, 10.5f, 0},
         {0, -1, 0},
         10,
         true,
         10,
         {0, 1, 0}},
        {"box behind", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), {0, 2, 0}, {0, 1, 0}, 1000, false, 0, {}},
        {"starts inside a box", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), {0, 0, 0}, {1, 0, 0}, 1000, false, 0, {}},
        {"side of a box",
         Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
         {-3, 0.2f, 0.1f},
         {1, 0, 0},
         1000,
         true,
         2.5f,
         {-1, 0, 0}},
        {"misses a box", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), {-3, 0.6f, 0}, {1, 0, 0}, 1000, false, 0, {}},
        {"sphere", Ball({0, 0, 0}, 1), {0, 0, -5}, {0, 0, 1}, 1000, true, 4, {0, 0, -1}},
        {"starts inside a sphere", Ball({0, 0, 0}, 1), {0, 0, 0.5f}, {0, 0, 1}, 1000, false, 0, {}},
        {"capsule side",
         Pill({0, 0, 0}, {0, 1, 0}, 1, 0.5f),
         {-4, 0.5f, 0},
         {1, 0, 0},
         1000,
         true,
         3.5f,
         {-1, 0, 0}},
        {"capsule cap",
         Pill({0, 0, 0}, {0, 1, 0}, 1, 0.5f),
         {0, 5, 0},
         {0, -1, 0},
         1000,
         true,
         3.5f,
         {0, 1, 0}},
        {"starts inside a capsule",
         Pill({0, 0, 0}, {0, 1, 0}, 1, 0.5f),
         {0, 1.2f, 0},
         {0, -1, 0},
         1000,
         false,
         0,
         {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeRayHit h;
        bool hit = Narrowphase::Raycast(c.shape, c.origin, c.dir, c.maxDistance, h);
        // A wrong result ends the whole test here, so the checks below never read a hit that was
        // not filled in. Later rows are then not run.
        ASSERT_EQ(hit, c.hits);
        if (!hit) continue;
        EXPECT_NEAR(h.distance, c.distance, 1e-5f);
        EXPECT_NEAR(h.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(h.normal.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(h.normal.z, c.normal.z, 1e-5f);
    }
}

TEST(PhysicsNarrowphase, SegmentBoxDistanceFindsTheEndsAndTheMiddle) {
    WorldShape box = Box({0, 0, 0}, {1, 1, 1});
    // The second segment runs 2 above and 2 beside an edge of the box, hence 2 times the root of
    // 2. Every point of it from x = -1 to 1 is equally near, so only the distance is checked
    // there, not p.
    Vec3 p, q;
    // A segment whose nearest point is an end.
    EXPECT_NEAR(Narrowphase::SegmentBoxDistance({2, 0, 0}, {5, 0, 0}, box, p, q), 1.0f, 1e-5f);
    // The search alone stops just short of the end, so this also relies on the separate check of
    // both ends.
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    // One whose nearest point is inside the segment, off the box's corner.
    EXPECT_NEAR(Narrowphase::SegmentBoxDistance({-5, 3, 3}, {5, 3, 3}, box, p, q), 2.0f * std::sqrt(2.0f),
                1e-5f);
    // One that passes through.
    EXPECT_NEAR(Narrowphase::SegmentBoxDistance({-5, 0.5f, 0}, {5, 0.5f, 0}, box, p, q), 0.0f, 1e-6f);
}

}  // namespace
}  // namespace engine
