// Framing through the real camera: the field of view from the aspect ratio, the target at the
// board's centre, the size from the board's width, its clamps, and the hand-over to the lerper.
#include "camera/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board/BoardTestScene.h"

namespace crease::testing {
namespace {

class CameraFraming : public BoardTestScene {
  protected:
    CameraController* controller() { return rig.controller; }
    // The rig follows its target in the physics step.
    engine::Vec3 CameraPosition() {
        // The camera hangs from the rig, so its world position is only current once a frame has
        // let the follower move the rig.
        runtime.RunFrames(1);
        return rig.camera->transform().Position();
    }
};

TEST_F(CameraFraming, TheTargetGoesToTheCentreOfTheTileCentresAndTheRigFollows) {
    Build({{-1, 0, 2}, {3, -2, 2}, {0, 1, 4}});
    // The middle of the box, not the mean of the tiles: x runs from -1 to 3, giving 1, and the
    // second number of each tile, which becomes z, from -2 to 1, giving -0.5.
    EXPECT_EQ(rig.target->transform.Position(), engine::Vec3(1, 0, -0.5f));
    CameraPosition();
    EXPECT_EQ(rig.root->transform.Position(), engine::Vec3(1, 0, -0.5f));
}

// The authored camera looks down at a tilt through a perspective lens; the fit places it so that
// the board's picture is centred, and the board still reads +x to the right and +z up the screen.
TEST_F(CameraFraming, TheFitCentresTheBoardsPictureForATiltedPerspectiveCamera) {
    Build({{-1, 0, 2}, {3, -2, 2}, {0, 1, 4}, {3, 6, 8}});
    CameraPosition();
    EXPECT_FALSE(rig.camera->orthographic);
    EXPECT_GT(rig.camera->transform().Forward().z, 0.1f) << "tilted, looking towards +z";
    float low = 1, high = 0;
    // Opposite outer corners of the board: columns -1 and 3 and rows 6 and -2, each pushed out by
    // 0.46, half a tile's footprint. Between them they hold the far and near edges, which bound
    // the picture's height.
    for (engine::Vec3 corner : {engine::Vec3(-1.46f, 0, 6.46f), engine::Vec3(3.46f, 0, -2.46f)}) {
        const engine::Vec3 v = rig.camera->WorldToViewportPoint(corner);
        low = std::min(low, v.y);
        high = std::max(high, v.y);
    }
    EXPECT_NEAR((low + high) * 0.5f, 0.5f, 0.01f);
    EXPECT_GT(high, 0.8f) << "the board's depth binds on a portrait screen";
}

// The width lines alone, as authored values set them; the fit switched off.
TEST_F(CameraFraming, WithoutTheFitADeepBoardIsFramedByItsWidthAlone) {
    // One column, twelve rows apart: the width between centres is 0, so the width lines cannot see
    // the depth that the fit has to make room for.
    Build({{0, 0, 2}, {0, 12, 2}});
    controller()->fitBoardToScreen = false;
    controller()->AdjustCameraPosition();
    const float byWidth = rig.camera->orthographicSize;
    controller()->fitBoardToScreen = true;
    // The size is worked out afresh from the width lines before the fit, so the earlier call does
    // not feed into this one.
    controller()->AdjustCameraPosition();
    EXPECT_GT(rig.camera->orthographicSize, byWidth * 2.0f);
}

// Each pair of points defines a line, with the input in x (board width or aspect ratio) and the
// result in y; the expected size is the product of both results after clamping.
struct SizeCase {
    const char* name;
    std::vector<BoardTile> tiles;
    engine::Vec2 width1, width2, aspect1, aspect2;
    float expected;  // at 540 x 960 (aspect 0.5625)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase; failures then print the case's name.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class FramingSize : public CameraFraming, public ::testing::WithParamInterface<SizeCase> {};

// Build has already framed the board with the scene's own values, so the case's lines are set
// afterwards and the framing is run again.
TEST_P(FramingSize, FollowsBothLinesAndItsClamps) {
    const SizeCase& c = GetParam();
    Build(c.tiles);
    controller()->tileWidthOrthoSize1 = c.width1;
    controller()->tileWidthOrthoSize2 = c.width2;
    controller()->aspectRatioOrthoMultiplier1 = c.aspect1;
    controller()->aspectRatioOrthoMultiplier2 = c.aspect2;
    // The fit may enlarge the size beyond what the lines give, which would hide their result.
    controller()->fitBoardToScreen = false;
    controller()->AdjustCameraPosition();
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize, c.expected);
}

const std::vector<BoardTile> OneColumn = {{2, 0, 2}, {2, 1, 4}, {2, 2, 8}, {2, 3, 2}};
// Five tiles, but a width of 4, as it is measured between the outer centres.
const std::vector<BoardTile> FiveWide = Row({0, 1, 2, 3, 4}, 0, 2);

// In the last case width 4 on the line (0, 1)-(1, 20000) gives 1 + 4 x 19999 = 79997, with a
// multiplier of 1, so the upper clamp decides.
INSTANTIATE_TEST_SUITE_P(
    Camera, FramingSize,
    ::testing::Values(
        // Width 0: line(0) = 4, times a multiplier of 1.5 at any aspect.
        SizeCase{"OneColumn", OneColumn, {0, 4}, {4, 8}, {0.5f, 1.5f}, {1, 1.5f}, 6.0f},
        // 4 x 0.5625 = 2.25 is below the first point's y.
        SizeCase{"OneColumnClampedBelow", OneColumn, {0, 4}, {4, 8}, {0.5f, 0.5f}, {1, 1}, 4.0f},
        // Width 4 on the line (0, 4)-(4, 8) gives 8; the multiplier line (0.5, 1)-(1, 2) gives 1.125.
        SizeCase{"BothLinesExtrapolate", FiveWide, {0, 4}, {4, 8}, {0.5f, 1}, {1, 2}, 9.0f},
        SizeCase{"ClampedAt10000", FiveWide, {0, 1}, {1, 20000}, {0.5f, 1}, {1, 1}, 10000.0f}),
    [](const ::testing::TestParamInfo<SizeCase>& p) { return std::string(p.param.name); });

// The target is put back at the origin first, so that only Start can have moved it. With a single
// tile the box is a point, and its middle is the tile itself at (4, 0, 4).
TEST_F(CameraFraming, APerspectiveCameraOnlyHasItsTargetMovedUnlessTheFieldOfViewIsAdjusted) {
    Build({{4, 4, 2}});
    rig.camera->orthographic = false;
    rig.camera->fieldOfView = 45;
    rig.target->transform.SetPosition({});
    controller()->Start();
    EXPECT_EQ(rig.camera->fieldOfView, 45.0f);
    EXPECT_EQ(rig.target->transform.Position(), engine::Vec3(4, 0, 4));
}

struct FovCase {
    const char* name;
    int width;
    int height;
    float expected;
};

void PrintTo(const FovCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldOfView : public CameraFraming, public ::testing::WithParamInterface<FovCase> {};

// InitializeFOV is called directly because Start runs it only when adjustFOV is set. It reads the
// aspect ratio at the call, so the resolution must be set before it.
TEST_P(FieldOfView, FollowsTheAspectRatioWithinItsClamp) {
    const FovCase& c = GetParam();
    Build({{0, 0, 2}});
    engine::Screen::SetResolution(c.width, c.height);
    rig.camera->orthographic = false;
    controller()->InitializeFOV();
    EXPECT_NEAR(rig.camera->fieldOfView, c.expected, 0.01f);
    rig.camera->orthographic = true;
    controller()->InitializeFOV();
    EXPECT_NEAR(rig.camera->orthographicSize, c.expected, 0.01f)
        << "an orthographic camera takes it as its size";
}

// The default line falls from 100 at 0.4618 to 80 at 0.75, about 69.4 per unit of aspect. At
// 0.5625 that is 100 - 0.1007 x 69.4 = 93.01; at 1.333 it would be about 39.5, so minFOV lifts it
// to 60.
INSTANTIATE_TEST_SUITE_P(Camera, FieldOfView,
                         ::testing::Values(FovCase{"NineBySixteen", 540, 960, 93.01f},
                                           FovCase{"Square", 800, 800, 62.65f},
                                           FovCase{"FourByThreeLandscape", 800, 600, 60.0f},
                                           FovCase{"TallerThanTheFirstReference", 300, 1000, 111.23f}),
                         [](const ::testing::TestParamInfo<FovCase>& p) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the suite and hold no spaces or punctuation.
                             return std::string(p.param.name);
                         });

// Framing returns before it writes a size or moves the target. The expected place is a step of
// CameraHeight back from the origin along the tilted line of sight.
TEST_F(CameraFraming, ABoardWithoutTilesLeavesTheCameraAsAuthored) {
    Build({});
    EXPECT_EQ(rig.camera->orthographicSize, 5.0f);
    EXPECT_EQ(CameraPosition(),
              engine::Quat::Euler(CameraPitch, 0, 0) * engine::Vec3::Forward() * -CameraHeight);
}

TEST_F(CameraFraming, IsTheScenesCameraService) {
    Build({{0, 0, 2}});
    EXPECT_EQ(CameraController::Instance.Get(), rig.controller);
    EXPECT_EQ(CameraController::Instance->mainCamera.Get(), engine::Camera::Main());
}

TEST_F(CameraFraming, LerpToTargetHandsTheRigFromTheFollowerToTheLerper) {
    Build({{0, 0, 2}});
    auto* lerper = rig.root->AddComponent<TransformLerper>();
    lerper->targets = {{"Overview", {0, 5, 0}, {}, {}, 1, 1}, {"Close", {0, 2, 0}, {}, {}, 1, 1}};
    controller()->transformLerper = lerper;
    // The index points at "Overview" and the name at "Close", which shows that a given name wins
    // over the index.
    controller()->LerpToTarget(0, std::string("Close"), {1, 0, 0});
    EXPECT_FALSE(rig.follower->enabled());
    EXPECT_TRUE(lerper->enabled());
    // Comparing addresses works because the lerper is handed the list's own element; resizing
    // `targets` in between could invalidate the pointer.
    EXPECT_EQ(lerper->currentTarget, &lerper->targets[1]);
    // The added offset ends up in the stored target: (0, 2, 0) + (1, 0, 0).
    EXPECT_EQ(lerper->targets[1].position, engine::Vec3(1, 2, 0));
    // Without a name the index decides.
    controller()->LerpToTarget(0, std::nullopt, {});
    EXPECT_EQ(lerper->currentTarget, &lerper->targets[0]);
}

}  // namespace
}  // namespace crease::testing
