// The built-in meshes: sizes as the engine describes them, and faces that wind the way the renderer
// culls by (a wrong winding shows a box's inside, or nothing at all).
#include "app/MeshLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Vec3.h"

namespace crease::app {
namespace {

using engine::Vec3;

Vec3 P(const MeshVertex& v) {
    return {v.px, v.py, v.pz};
}

class MeshLibraryTest : public ::testing::TestWithParam<MeshKind> {};

TEST_P(MeshLibraryTest, EveryTriangleWindsCounterClockwiseSeenFromItsFront) {
    // Seen from the front in the left-handed world, counter-clockwise corners a, b, c have
    // (b - a) x (c - a) pointing away from the viewer, into the surface.
    MeshData m = BuildMesh(GetParam());
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                         &c = m.vertices[m.indices[i + 2]];
        Vec3 cross = Vec3::Cross(P(b) - P(a), P(c) - P(a));
        Vec3 normal{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
        EXPECT_LT(Vec3::Dot(cross, normal), 0.0f) << "triangle " << i / 3;
    }
}

TEST_P(MeshLibraryTest, FitsTheUnitSizeTheEngineDescribes) {
    MeshData m = BuildMesh(GetParam());
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : m.vertices) {
        lo = Vec3::Min(lo, P(v));
        hi = Vec3::Max(hi, P(v));
        EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-5f);
    }
    Vec3 extent = hi - lo;
    switch (GetParam()) {
        case MeshKind::Box:
        case MeshKind::Sphere:
            EXPECT_NEAR(extent.x, 1, 1e-5);
            EXPECT_NEAR(extent.y, 1, 1e-5);
            EXPECT_NEAR(extent.z, 1, 1e-5);
            break;
        case MeshKind::Quad:  // x-y plane, facing -z
            EXPECT_NEAR(extent.x, 1, 1e-6);
            EXPECT_NEAR(extent.y, 1, 1e-6);
            EXPECT_EQ(extent.z, 0);
            EXPECT_EQ(m.vertices[0].nz, -1);
            break;
        case MeshKind::Plane:  // x-z plane, facing up
            EXPECT_NEAR(extent.x, 1, 1e-6);
            EXPECT_EQ(extent.y, 0);
            EXPECT_NEAR(extent.z, 1, 1e-6);
            EXPECT_EQ(m.vertices[0].ny, 1);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(AllMeshes, MeshLibraryTest,
                         ::testing::Values(MeshKind::Box, MeshKind::Quad, MeshKind::Plane, MeshKind::Sphere));

TEST(MeshLibrary, TheTopOfABoxMapsItsTextureUprightForACameraLookingDown) {
    // A camera looking down shows +x to the right and +z at the top: u must grow with x and v with z.
    MeshData m = BuildMesh(MeshKind::Box);
    for (const MeshVertex& v : m.vertices) {
        if (v.ny != 1) continue;
        EXPECT_EQ(v.u, v.px + 0.5f);
        EXPECT_EQ(v.v, v.pz + 0.5f);
    }
}

}  // namespace
}  // namespace crease::app
