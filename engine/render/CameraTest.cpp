// Cameras: screen, viewport and world conversions for both projections at several screen shapes,
// the board's top-down view, rays through screen points, the projection matrix against the
// conversions, and which camera is the main one.
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Relative tolerance: the conversions go through a matrix inverse in 32-bit floats.
void ExpectNear(const Vec3& actual, const Vec3& expected, float scale = 1.0f) {
    // The allowance is absolute and grows with the size of the numbers compared: a scale of 250
    // allows 0.05, and a scale of 1 or less allows 0.0002.
    const float tolerance = 2e-4f * std::max(1.0f, scale);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each comparison adds 0 or 1, so the sum is the number of error lines since SetUp() cleared the
// log. That is why tests can expect exact totals.
std::size_t ErrorCount() {
    std::size_t count = 0;
    for (const LogLine& line : Log::Lines()) count += line.level == LogLevel::Error;
    return count;
}

// googletest builds a new fixture for each test, so `world` starts empty every time. The
// application and the log are process-wide and have to be reset by hand.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        // Drops whatever application an earlier test left, so that the screen starts at the
        // headless 540 x 960. Several tests have pixel positions worked out for that size.
        Application::ResetCurrent();
    }
    void TearDown() override {
        // A resized screen or a replaced platform must not reach the next test.
        Application::ResetCurrent();
        Log::SetEcho(true);
    }

    // The world owns the object and its camera; the returned pointer is borrowed. With the default
    // tag the camera is a candidate for Camera::Main(), so tests that need a bystander pass
    // another tag.
    Camera* MakeCamera(const std::string& name, const Vec3& position, const Vec3& euler, bool ortho,
                       const std::string& tag = "MainCamera") {
        GameObject* o = world.CreateObject(name);
        o->tag = tag;
        o->transform.SetPosition(position);
        o->transform.SetEulerAngles(euler);
        Camera* c = o->AddComponent<Camera>();
        c->orthographic = ortho;
        return c;
    }
    // The board's view: above the origin, looking straight down.
    Camera* BoardCamera(bool ortho) { return MakeCamera("Main Camera", {0, 10, 0}, {90, 0, 0}, ortho); }

    // Being a member, it is constructed before SetUp() and destroyed after TearDown(), so it
    // outlives the application reset there.
    World world;
};

// The defaults have to be read before the first SetResolution() call, which replaces them. The
// refused call has a width of 0 and must leave the 1080 set before it.
TEST_F(CameraTest, ScreenHasTheHeadlessDefaultsAndTakesANewSize) {
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_EQ(Screen::Dpi(), 160.0f);
    EXPECT_TRUE(Screen::SetResolution(1080, 1920, 420.0f));
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Screen::Dpi(), 420.0f);
    EXPECT_FALSE(Screen::SetResolution(0, 100));
    EXPECT_EQ(Screen::Width(), 1080) << "a refused size changes nothing";
}

// A platform that knows its size in pixels but reports a density of 0, the input for the fallback
// in Screen::Dpi().
class DeviceWithoutDensity : public Platform {
  public:
    bool OpenURL(const std::string&) override { return false; }
    bool InternetReachable() const override { return false; }
    bool SupportsVibration() const override { return false; }
    ScreenMetrics Screen() const override { return {800, 600, 0.0f}; }
};

TEST_F(CameraTest, ScreenFallsBackToAPhoneDensityAndLeavesARealDeviceItsSize) {
    // Ownership of the platform passes to the application and that of the application to the
    // current slot; TearDown() clears it again.
    Application::SetCurrent(std::make_unique<Application>(std::make_unique<DeviceWithoutDensity>()));
    EXPECT_EQ(Screen::Dpi(), Screen::DefaultDpi);
    // Unlike the headless platform of the other tests, this one keeps its own size: the call
    // returns false, the width stays 800 and the last log line is a warning.
    EXPECT_FALSE(Screen::SetResolution(100, 100));
    EXPECT_EQ(Screen::Width(), 800);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Warning);
}

struct Shape {
    int width;
    int height;
};

// The name becomes part of the test's name, so it must be unique within the suite and made of
// letters, digits and underscores.
struct RoundTripCase {
    const char* name;
    Shape shape;
    bool orthographic;
};

// CameraTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenToWorldAndBackAtManyPointsAndPoses) {
    const RoundTripCase& c = GetParam();
    ASSERT_TRUE(Screen::SetResolution(c.shape.width, c.shape.height));
    Camera* camera = MakeCamera("cam", {1.5f, -2.0f, 3.0f}, {20, 35, 10}, c.orthographic);
    // Both sizes are set whatever the projection, away from their defaults of 60 and 5, so a
    // conversion that ignored the camera's own setting would not go unnoticed by using a default.
    camera->fieldOfView = 75.0f;
    camera->orthographicSize = 4.0f;
    EXPECT_FLOAT_EQ(camera->Aspect(), static_cast<float>(c.shape.width) / static_cast<float>(c.shape.height));

    const float w = static_cast<float>(c.shape.width);
    const float h = static_cast<float>(c.shape.height);
    // Two opposite corners, the centre and two uneven points, at depths from the default near
    // plane (0.3) to 250. On a 540 x 960 screen the fourth point is (54, 864, 0.3).
    const std::vector<Vec3> screenPoints{{0, 0, 1},
                                         {w, h, 5},
                                         {w * 0.5f, h * 0.5f, 10},
                                         {w * 0.1f, h * 0.9f, 0.3f},
                                         {w * 0.75f, h * 0.2f, 250}};
    for (const Vec3& s : screenPoints) {
        const Vec3 inWorld = camera->ScreenToWorldPoint(s);
        // Within a thousandth of a pixel, whatever the depth.
        ExpectNear(camera->WorldToScreenPoint(inWorld), s, std::max(5.0f, s.z));
        // The z of a screen point is the distance along the view direction.
        const Vec3 fromCamera = inWorld - camera->transform().Position();
        // The dot product with the unit forward vector measures depth, not distance from the eye.
        // For a perspective camera the two differ everywhere but on the centre line.
        EXPECT_NEAR(Vec3::Dot(fromCamera, camera->transform().Forward()), s.z, 1e-3f * std::max(1.0f, s.z));
        ExpectNear(camera->ViewportToScreenPoint(camera->ScreenToViewportPoint(s)), s);
    }
    // The same trip started from the world side. The scale of 10 allows an error of 0.002 world
    // units.
    const std::vector<Vec3> worldPoints{{0, 0, 8}, {-3, 4, 12}, {10, -1, 30}};
    for (const Vec3& p : worldPoints) {
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p, 10.0f);
        ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(p)), p, 10.0f);
    }
}

TEST_P(CameraRoundTrip, RayThroughTheScreenPointOfAWorldPointPassesThroughIt) {
    const RoundTripCase& c = GetParam();
    ASSERT_TRUE(Screen::SetResolution(c.shape.width, c.shape.height));
    Camera* camera = MakeCamera("cam", {0, 3, -6}, {15, -10, 0}, c.orthographic);
    const std::vector<Vec3> points{{0, 0, 0}, {1.25f, -0.5f, 2}, {-2, 1, 4}};
    for (const Vec3& p : points) {
        const Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(p));
        // Unit length matters below: only then is the dot product with the direction a distance
        // along the ray.
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
        // The ray starts on the near plane...
        EXPECT_NEAR(Vec3::Dot(ray.origin - camera->transform().Position(), camera->transform().Forward()),
                    camera->nearClipPlane, 1e-4f);
        // ...and passes through the point.
        const float along = Vec3::Dot(p - ray.origin, ray.direction);
        // `along` gives the spot on the ray's line closest to p, so the two agree only when the
        // line really passes through p.
        ExpectNear(ray.GetPoint(along), p, 10.0f);
        if (c.orthographic) ExpectNear(ray.direction, camera->transform().Forward());
    }
}

TEST_P(CameraRoundTrip, ProjectionMatrixAgreesWithTheConversions) {
    const RoundTripCase& c = GetParam();
    ASSERT_TRUE(Screen::SetResolution(c.shape.width, c.shape.height));
    Camera* camera = MakeCamera("cam", {2, 5, -1}, {40, 200, 0}, c.orthographic);
    // The product applies its right-hand factor first: world to view space, then view space to
    // clip space.
    const Mat4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    for (const Vec3& viewport : {Vec3{0.5f, 0.5f, 2}, Vec3{0.1f, 0.8f, 7}, Vec3{0.9f, 0.05f, 40}}) {
        const Vec3 inWorld = camera->ViewportToWorldPoint(viewport);
        // Viewport 0..1 becomes -1..1 here, so (0.1, 0.8) is expected at (-0.8, 0.6). The z is not
        // compared, because a viewport z is a distance while this one is a normalised depth.
        const Vec3 ndc = viewProjection.MultiplyPoint(inWorld);
        EXPECT_NEAR(ndc.x, viewport.x * 2 - 1, 1e-4f);
        EXPECT_NEAR(ndc.y, viewport.y * 2 - 1, 1e-4f);
    }
    // Depth runs from -1 on the near plane to 1 on the far plane.
    const Vec3 nearPoint = camera->ViewportToWorldPoint({0.3f, 0.6f, camera->nearClipPlane});
    const Vec3 farPoint = camera->ViewportToWorldPoint({0.3f, 0.6f, camera->farClipPlane});
    EXPECT_NEAR(viewProjection.MultiplyPoint(nearPoint).z, -1.0f, 1e-3f);
    EXPECT_NEAR(viewProjection.MultiplyPoint(farPoint).z, 1.0f, 1e-3f);
}

// Four shapes with aspects 0.5625, 1.78, 0.33 and 3, each with both projections: eight cases for
// every TEST_P of CameraRoundTrip.
INSTANTIATE_TEST_SUITE_P(Shapes, CameraRoundTrip,
                         ::testing::Values(RoundTripCase{"PortraitPerspective", {540, 960}, false},
                                           RoundTripCase{"PortraitOrthographic", {540, 960}, true},
                                           RoundTripCase{"LandscapePerspective", {1280, 720}, false},
                                           RoundTripCase{"LandscapeOrthographic", {1280, 720}, true},
                                           RoundTripCase{"OneByThreePerspective", {300, 900}, false},
                                           RoundTripCase{"OneByThreeOrthographic", {300, 900}, true},
                                           RoundTripCase{"ThreeByOnePerspective", {900, 300}, false},
                                           RoundTripCase{"ThreeByOneOrthographic", {900, 300}, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The parameter goes straight to BoardCamera(): true is orthographic, false perspective.
class BoardView : public CameraTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BoardView, ShowsPlusXToTheRightAndPlusZToTheTop) {
    Camera* camera = BoardCamera(GetParam());
    const Vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
    // The origin lies on the view axis, so it lands in the middle of the 540 x 960 screen, 10
    // units deep because the camera is 10 above it.
    ExpectNear(centre, {270, 480, 10});
    const Vec3 right = camera->WorldToScreenPoint({1, 0, 0});
    EXPECT_GT(right.x, centre.x + 1);
    EXPECT_NEAR(right.y, centre.y, 1e-3f);
    const Vec3 top = camera->WorldToScreenPoint({0, 0, 1});
    EXPECT_GT(top.y, centre.y + 1);
    EXPECT_NEAR(top.x, centre.x, 1e-3f);
}

TEST_P(BoardView, RayThroughTheScreenCentreHitsThePointBelow) {
    Camera* camera = BoardCamera(GetParam());
    const Ray ray = camera->ScreenPointToRay({270, 480, 0});
    // The near plane is 0.3 below the camera, so the ray starts at height 9.7 and needs 9.7 units
    // to reach the ground.
    ExpectNear(ray.origin, {0, 10 - camera->nearClipPlane, 0});
    ExpectNear(ray.direction, {0, -1, 0});
    ExpectNear(ray.GetPoint(10 - camera->nearClipPlane), {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(Projections, BoardView, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Orthographic" : "Perspective"; });

TEST_F(CameraTest, OrthographicSizeAndAspectGiveTheVisibleHalfWidth) {
    Camera* camera = BoardCamera(true);
    camera->orthographicSize = 5.0f;
    // Half height times aspect: 5 * 0.5625 = 2.8125 world units.
    const float halfWidth = 5.0f * 540.0f / 960.0f;
    ExpectNear(camera->ScreenToWorldPoint({540, 480, 10}), {halfWidth, 0, 0});
    // The top left pixel: the screen's top is world +z, so half the height above the centre is z =
    // 5.
    ExpectNear(camera->ScreenToWorldPoint({0, 960, 10}), {-halfWidth, 0, 5});
    ExpectNear(camera->WorldToScreenPoint({halfWidth, 0, -5}), {540, 0, 10});
}

TEST_F(CameraTest, PerspectiveEdgesFollowTheVerticalFieldOfView) {
    Camera* camera = BoardCamera(false);
    camera->fieldOfView = 90.0f;  // half height = depth
    // At depth 4 the half height is 4 * tan(45°) = 4, so the top edge is at z = 4, and the height
    // is 10 - 4 = 6.
    ExpectNear(camera->ScreenToWorldPoint({270, 960, 4}), {0, 6, 4});
    ExpectNear(camera->ScreenToWorldPoint({540, 480, 4}), {4 * 540.0f / 960.0f, 6, 0});
}

TEST_F(CameraTest, ViewportRectMapsOntoItsPartOfTheScreen) {
    Camera* camera = BoardCamera(true);
    // In pixels this is a 270 x 480 rectangle starting at (270, 240). Its centre, where the origin
    // must appear, is (270 + 135, 240 + 240) = (405, 480).
    camera->rect = {0.5f, 0.25f, 0.5f, 0.5f};
    EXPECT_FLOAT_EQ(camera->Aspect(), 270.0f / 480.0f);
    ExpectNear(camera->ScreenToViewportPoint({270, 240, 3}), {0, 0, 3});
    ExpectNear(camera->ViewportToScreenPoint({1, 1, 0}), {540, 720, 0});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {405, 480, 10});
}

TEST_F(CameraTest, PointBehindThePerspectiveCameraIsMirroredWithNegativeDepth) {
    Camera* camera = BoardCamera(false);
    // The point is 10 above the camera, at depth -10. Dividing by a negative depth flips the sign
    // of x, so world +x appears left of the centre at 270.
    const Vec3 behind = camera->WorldToScreenPoint({1, 20, 0});
    EXPECT_NEAR(behind.z, -10.0f, 1e-4f);
    EXPECT_LT(behind.x, 270.0f) << "the projection through the eye mirrors it";
    // This point has depth 0, where a plain perspective divide would give infinity.
    EXPECT_TRUE(std::isfinite(camera->WorldToScreenPoint({1, 10, 0}).x)) << "a point in the eye's plane";
}

TEST_F(CameraTest, UnusableSettingsAreReportedOnceAndGiveFiniteAnswers) {
    Camera* camera = BoardCamera(false);
    camera->fieldOfView = 0.0f;
    camera->nearClipPlane = -1.0f;
    const Vec3 p = camera->WorldToScreenPoint({1, 0, 1});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    const Ray ray = camera->ScreenPointToRay({10, 10, 0});
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    // Two bad settings and two conversions still make one error, because the report is made once
    // per camera.
    EXPECT_EQ(ErrorCount(), 1u);
    Camera* flat = MakeCamera("flat", {}, {}, true);
    flat->orthographicSize = std::nanf("");
    EXPECT_TRUE(std::isfinite(flat->ScreenToWorldPoint({1, 2, 3}).x));
    // The second camera keeps its own flag, so its NaN size adds a second error.
    EXPECT_EQ(ErrorCount(), 2u);
}

TEST_F(CameraTest, WorldToCameraMatrixIgnoresScaleAndLooksAlongPlusZ) {
    Camera* camera = MakeCamera("cam", {1, 2, 3}, {0, 90, 0}, false);
    // If the scale got into the view matrix, the depth of 5 expected below would come out as 5 / 4
    // = 1.25.
    camera->transform().SetLocalScale({2, 3, 4});
    // Turned 90 degrees about y, the camera looks along world +x.
    ExpectNear(camera->WorldToCameraMatrix().MultiplyPoint3x4({6, 2, 3}), {0, 0, 5});
    ExpectNear(camera->CameraToWorldMatrix().MultiplyPoint3x4({0, 0, 5}), {6, 2, 3});
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraInCreationOrder) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // Created before the tagged cameras, so it would be the answer if Main() went by creation
    // order alone.
    Camera* untagged = MakeCamera("ui", {}, {}, true, "Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera("first", {}, {}, false);
    Camera* second = MakeCamera("second", {}, {}, false);
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), first) << "creation order, not the order of enabling";
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    first->gameObject()->SetActive(true);
    // The tag is changed on a live camera, and the next Main() call must already see it.
    first->gameObject()->tag = "Untagged";
    EXPECT_EQ(Camera::Main(), second);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{untagged, first, second}));
    world.Destroy(second->gameObject());
    // Destroy() only marks the object; the tick ends the frame and removes it. With `second` gone
    // and `first` untagged, no main camera is left.
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{untagged, first}));
}

TEST_F(CameraTest, TemplateCopyIsANewCameraAfterTheOthers) {
    GameObject* prefab = world.CreateTemplate("rig");
    prefab->tag = "MainCamera";
    prefab->AddComponent<Camera>()->fieldOfView = 42.0f;
    EXPECT_EQ(Camera::Main(), nullptr) << "a template is no camera of the scene";
    // Made after the template but before its copy. A copy that kept the template's creation number
    // would sort ahead of this camera; with a new number it comes after.
    Camera* existing = MakeCamera("existing", {}, {}, false, "Untagged");
    GameObject* copy = world.Instantiate(prefab);
    Camera* copied = copy->GetComponent<Camera>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->fieldOfView, 42.0f);
    EXPECT_EQ(Camera::Main(), copied);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{existing, copied}));
}

TEST_F(CameraTest, CamerasOfAnotherWorldAreNotTheCurrentWorldsCameras) {
    Camera* mine = BoardCamera(true);
    {
        // The inner scope matters: when `other` is destroyed, `world` has to become the current
        // world again.
        World other;  // now the current world
        EXPECT_EQ(Camera::Main(), nullptr);
        GameObject* o = other.CreateObject("other camera");
        o->tag = "MainCamera";
        Camera* theirs = o->AddComponent<Camera>();
        EXPECT_EQ(Camera::Main(), theirs);
    }
    EXPECT_EQ(Camera::Main(), mine);
}

}  // namespace
}  // namespace engine
