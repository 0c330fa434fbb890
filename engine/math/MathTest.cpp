// Rotation conventions, projections and curves that the board's folds and the camera rely on.
#include <gtest/gtest.h>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Mat4.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

namespace engine {
namespace {

// Compares each axis against an absolute tolerance. A failure is reported at a line in this
// helper, not at the calling test.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// One rotation check: euler in degrees, applied to input, must give expected.
struct SignCase {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

TEST(Quat, EulerSignRulesOfTheLeftHandedWorld) {
    const SignCase cases[] = {
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // +x turns +z towards -y
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // +z turns +x towards +y
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // +y turns +z towards +x
        {{180, 0, 0}, {0, 0, -1}, {0, 0, 1}}, {{0, 0, -180}, {-1, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) ExpectNear(Quat::Euler(c.euler) * c.input, c.expected);
}

TEST(Quat, EulerComposesZThenXThenY) {
    Quat q = Quat::Euler(30, 40, 50);
    // The rightmost factor acts first, so this turns 50 degrees about z, then 30 about x, then 40
    // about y. Three different angles make a swapped order show up in the rotated vector.
    Quat manual = Quat::AngleAxis(40, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) *
                  Quat::AngleAxis(50, Vec3::Forward());
    Vec3 v{0.3f, -0.7f, 0.2f};
    ExpectNear(q * v, manual * v);
}

TEST(Quat, EulerAnglesReadBackInZeroTo360) {
    // The negative angles exercise the wrap into [0, 360), and {90, 30, 0} reaches the gimbal lock
    // branch of EulerAngles.
    const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {350, 5, 181}, {0, 0, 0}, {89, 45, 10}, {90, 30, 0}};
    for (const Vec3& e : cases) {
        Vec3 back = Quat::Euler(e).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        Vec3 v{0.5f, 0.25f, -1.0f};
        // Compares what the rotations do rather than the angles, since different triples can
        // describe one rotation: {-10, -20, -30} reads back as about {350, 340, 330}.
        ExpectNear(Quat::Euler(back) * v, Quat::Euler(e) * v, 1e-4f);
    }
}

TEST(Quat, LookRotationAndSlerp) {
    Quat down = Quat::LookRotation(Vec3::Down(), Vec3::Forward());
    ExpectNear(down * Vec3::Forward(), Vec3::Down());
    // The up hint +z is already perpendicular to the view direction, so +y must land on it
    // exactly.
    ExpectNear(down * Vec3::Up(), Vec3::Forward());
    ExpectNear(down * Vec3::Right(), Vec3::Right());
    Quat a = Quat::Identity();
    Quat b = Quat::Euler(0, 90, 0);
    // Halfway along the 90 degree arc must equal a plain 45 degree turn.
    ExpectNear(Quat::Slerp(a, b, 0.5f) * Vec3::Forward(), Quat::Euler(0, 45, 0) * Vec3::Forward());
    EXPECT_NEAR(Quat::Angle(a, b), 90.0f, 1e-3f);
}

TEST(Mat4, TrsInverseAndProjections) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 2, 2});
    Vec3 p{0.5f, -1, 4};
    // The matrix is affine, so w stays 1 and the divide in MultiplyPoint changes nothing; the
    // round trip tests the inverse alone.
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f);
    Mat4 persp = Mat4::Perspective(60, 1.5f, 0.3f, 100);
    EXPECT_NEAR(persp.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(persp.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
    Mat4 ortho = Mat4::Orthographic(5, 0.5f, 0.3f, 100);
    // Half height 5 and aspect 0.5 make the half width 2.5, so this is the upper right corner of
    // the near plane.
    ExpectNear(ortho.MultiplyPoint({2.5f, 5, 0.3f}), {1, 1, -1});
}

TEST(Mathf, ApproximatelyAndRounding) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance near 1 is about 0.000001, which a gap of 0.00001 exceeds.
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // Near zero the tolerance shrinks with the values, down to eight times the smallest positive
    // float, so even 1e-30 counts as different from 0.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_EQ(Mathf::RoundToEven(0.5f), 0.0f);
    EXPECT_EQ(Mathf::RoundToEven(1.5f), 2.0f);
    EXPECT_EQ(Mathf::RoundToEven(-2.5f), -2.0f);
    EXPECT_EQ(Mathf::WrapDegrees(-90.0f), 270.0f);
}

TEST(AnimationCurve, ValuesAtAndBetweenKeysAndHeldOutside) {
    // Each key lists time, value, incoming tangent and outgoing tangent.
    AnimationCurve c({{0, 0, 0, 0}, {1, 1, 2, 2}, {2, 0, 0, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(5), 0);
    EXPECT_FLOAT_EQ(c.LastKeyTime(), 2);
    // Hermite at s = 0.5 with tangents 0 and 2 over dt = 1: 0.5 * 1 + (-0.125) * 2 = 0.25.
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.25f);
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    // The slope is 4 / 2 = 2, so time 0.5 must give 1.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0);
}

}  // namespace
}  // namespace engine
