// The renderer draws into a real (hidden) window on Mesa's software renderer, and the tests read
// the pixels back: what a player would see, checked where it must be.
#include "app/GlRenderer.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/math/Quat.h"

namespace crease::app {
namespace {

using engine::Quat;

constexpr int W = 160;
constexpr int H = 240;

struct Rgba {
    int r, g, b, a;
};

class GlRendererTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        WindowOptions o;
        o.width = W;
        o.height = H;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        window = Window::Create(o, &error).release();
        ASSERT_NE(window, nullptr) << error;
        renderer = GlRenderer::Create(window->Profile(), RendererOptions{}, &error).release();
        ASSERT_NE(renderer, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete renderer;
        renderer = nullptr;
        delete window;
        window = nullptr;
    }

    void Draw(const SceneList& scene, const UiList& ui = {}) {
        width = window->DrawableWidth();
        height = window->DrawableHeight();
        renderer->Render(scene, ui, width, height);
        pixels = renderer->ReadPixels(width, height);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // To look at what the tests draw: CREASE_APP_TEST_SHOTS=/some/folder.
        if (const char* dir = std::getenv("CREASE_APP_TEST_SHOTS")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            WritePng(std::string(dir) + "/" + info->name() + "-" + std::to_string(shot++) + ".png", width,
                     height, pixels, nullptr);
        }
    }
    // (x, y) from the bottom left.
    Rgba At(int x, int y) const {
        std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    template <class Pred>
    int Count(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pred(At(x, y))) ++n;
        return n;
    }

    static CameraPass TopDownCamera(bool orthographic) {
        CameraPass c;
        Vec3 pos{0, 10, 0};
        Quat rot = Quat::Euler(90, 0, 0);  // looking down, +z at the top of the screen
        c.worldToCamera = Mat4::TRS(pos, rot, {1, 1, 1}).Inverse();
        float aspect = static_cast<float>(W) / static_cast<float>(H);
        c.projection = orthographic ? Mat4::Orthographic(3.0f, aspect, 0.3f, 100.0f)
                                    : Mat4::Perspective(40.0f, aspect, 0.3f, 100.0f);
        c.position = pos;
        c.background = Color(0, 0, 1, 1);
        return c;
    }

    static inline Window* window = nullptr;
    static inline GlRenderer* renderer = nullptr;
    int width = 0, height = 0;
    int shot = 0;
    std::vector<std::uint8_t> pixels;
};

bool IsRed(Rgba p) {
    return p.r > 120 && p.g < 40 && p.b < 40;
}
bool IsBlue(Rgba p) {
    return p.b > 200 && p.r < 30 && p.g < 30;
}

TEST_F(GlRendererTest, ATopDownCameraSeesARedBoxOnTheBlueBackgroundWhereTheCameraMathsPutsIt) {
    for (bool ortho : {true, false}) {
        SceneList scene;
        scene.cameras.push_back(TopDownCamera(ortho));
        MeshDraw box;
        box.objectToWorld = Mat4::TRS({1.0f, 0, 1.0f}, Quat::Identity(), {1, 0.1f, 1});
        box.color = Color(1, 0, 0, 1);
        scene.meshes.push_back(box);
        Draw(scene);

        // Where the engine's own projection * view puts the box's centre on the screen.
        Mat4 clipFromWorld = scene.cameras[0].projection * scene.cameras[0].worldToCamera;
        Vec3 ndc = clipFromWorld.MultiplyPoint({1.0f, 0.05f, 1.0f});
        int sx = static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(width));
        int sy = static_cast<int>((ndc.y * 0.5f + 0.5f) * static_cast<float>(height));
        EXPECT_GT(sx, width / 2) << "+x must be to the right";
        EXPECT_GT(sy, height / 2) << "+z must be towards the top";
        EXPECT_TRUE(IsRed(At(sx, sy))) << "ortho=" << ortho;
        EXPECT_TRUE(IsBlue(At(2, 2)));
        EXPECT_TRUE(IsBlue(At(width / 2 - 10, height / 2 - 10))) << "the box is off the centre";
    }
}

TEST_F(GlRendererTest, TheLitTopOfABoxIsBrighterThanItsSidesSoBoxesReadAs3D) {
    SceneList scene;
    CameraPass cam;
    Vec3 pos{0, 4, -6};
    cam.worldToCamera = Mat4::TRS(pos, Quat::Euler(35, 0, 0), {1, 1, 1}).Inverse();
    cam.projection = Mat4::Perspective(40.0f, static_cast<float>(W) / H, 0.3f, 100.0f);
    cam.background = Color(0, 0, 0, 1);
    scene.cameras.push_back(cam);
    scene.light.direction = Vec3(0, -1, 0.2f);
    MeshDraw box;
    box.objectToWorld = Mat4::TRS({0, 0, 0}, Quat::Identity(), {2, 2, 2});
    box.color = Color(1, 1, 1, 1);
    scene.meshes.push_back(box);
    Draw(scene);
    Mat4 clip = cam.projection * cam.worldToCamera;
    auto screen = [&](Vec3 p) {
        Vec3 n = clip.MultiplyPoint(p);
        return At(static_cast<int>((n.x * 0.5f + 0.5f) * width),
                  static_cast<int>((n.y * 0.5f + 0.5f) * height));
    };
    Rgba top = screen({0, 1, 0});
    Rgba front = screen({0, 0, -1});
    EXPECT_GT(top.r, front.r + 40) << "top " << top.r << " front " << front.r;
    EXPECT_GT(front.r, 30) << "the side facing away from the light still gets ambient light";
}

// Two tiles of one colour seen from above, one tipped towards the light and one away from it: the
// shade follows the turn, and a tile lying flat under the board's light keeps its own colour.
TEST_F(GlRendererTest, ATileTurnedTowardsTheLightIsBrighterThanOneTurnedAway) {
    SceneList scene;
    scene.cameras.push_back(TopDownCamera(true));
    scene.light.direction = Vec3(0, -0.75f, 0.66f).Normalized();  // from the front (-z) and above
    MeshDraw tile;
    tile.color = Color(0.24f, 0.58f, 0.74f, 1);
    // Tipped about x: -40 degrees turns the top face towards -z, the light's side.
    for (float tip : {40.0f, -40.0f, 0.0f}) {
        tile.objectToWorld = Mat4::TRS({tip > 0 ? -1.2f : (tip < 0 ? 1.2f : 0.0f), 0, tip == 0 ? -1.8f : 0},
                                       Quat::Euler(tip, 0, 0), {1, 0.1f, 1});
        scene.meshes.push_back(tile);
    }
    Draw(scene);
    auto at = [&](Vec3 p) {
        Mat4 clip = scene.cameras[0].projection * scene.cameras[0].worldToCamera;
        Vec3 n = clip.MultiplyPoint(p);
        return At(static_cast<int>((n.x * 0.5f + 0.5f) * width),
                  static_cast<int>((n.y * 0.5f + 0.5f) * height));
    };
    Rgba towards = at({1.2f, 0.1f, 0}), away = at({-1.2f, 0.1f, 0}), flat = at({0, 0.05f, -1.8f});
    EXPECT_GT(towards.b, away.b + 40) << "towards " << towards.b << " away " << away.b;
    EXPECT_GT(away.b, 60) << "a face turned away keeps the ambient light";
    EXPECT_NEAR(flat.b, 0.74f * 255, 30) << "lying flat it shows about its own colour";
}

// A tile turned over shows the back colour of its material, as a card shows its back; without a
// back colour every face shows the material's colour.
TEST_F(GlRendererTest, ATileTurnedOverShowsItsBackColour) {
    SceneList scene;
    scene.cameras.push_back(TopDownCamera(true));
    MeshDraw tile;
    tile.color = Color(1, 0, 0, 1);
    tile.backColor = Color(0, 1, 0, 1);
    tile.unlit = true;
    tile.objectToWorld = Mat4::TRS({}, Quat::Euler(0, 0, 180), {2, 0.1f, 2});
    scene.meshes.push_back(tile);
    Draw(scene);
    Rgba c = At(width / 2, height / 2);
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.r, 40);
    scene.meshes[0].objectToWorld = Mat4::Scale({2, 0.1f, 2});
    Draw(scene);
    EXPECT_TRUE(IsRed(At(width / 2, height / 2))) << "face up it shows its front";
    scene.meshes[0].objectToWorld = Mat4::TRS({}, Quat::Euler(0, 0, 180), {2, 0.1f, 2});
    scene.meshes[0].backColor = Color(0, 0, 0, 0);
    Draw(scene);
    EXPECT_TRUE(IsRed(At(width / 2, height / 2))) << "no back colour: the material's own";
}

// A tile lifted off the board darkens the board beside and under it along the light; lying on it,
// it throws no shadow at all.
// A backdrop as the game's: a field of thin blocks with a hole, the ground under it, a tile lying
// in the hole, seen by a tilted perspective camera under the game's light; among the blocks one
// mirrored, one turned over with a back colour, and one on a layer the camera does not see.
SceneList BackdropScene() {
    SceneList scene;
    CameraPass cam;
    Vec3 pos{0, 9.0f, -4.4f};
    cam.worldToCamera = Mat4::TRS(pos, Quat::Euler(64, 0, 0), {1, 1, 1}).Inverse();
    cam.projection = Mat4::Perspective(30.0f, static_cast<float>(W) / H, 0.3f, 100.0f);
    cam.position = pos;
    cam.cullingMask = ~(1u << 5);
    scene.cameras.push_back(cam);
    MeshDraw ground;
    ground.objectToWorld = Mat4::TRS({0, -0.1f, 0}, Quat::Identity(), {9, 0.02f, 11});
    ground.color = Color(0.78f, 0.72f, 0.62f, 1);
    scene.meshes.push_back(ground);
    for (int x = -3; x <= 3; ++x)
        for (int z = -4; z <= 4; ++z) {
            if (x == 0 && z == 0) continue;
            MeshDraw block;
            const Vec3 at{static_cast<float>(x), -0.04f, static_cast<float>(z)};
            block.objectToWorld = Mat4::TRS(at, Quat::Identity(), {1.004f, 0.08f, 1.004f});
            block.color = Color(0.9f - 0.05f * static_cast<float>(x + 3), 0.85f,
                                0.6f + 0.04f * static_cast<float>(z + 4), 1);
            if (x == 1 && z == 0)
                block.objectToWorld = Mat4::TRS(at, Quat::Identity(), {-1.004f, 0.08f, 1.004f});
            if (x == -1 && z == 0) {
                block.objectToWorld = Mat4::TRS(at + Vec3{0, 0.3f, 0}, Quat::Euler(0, 0, 180), {1, 0.1f, 1});
                block.backColor = Color(0.2f, 0.6f, 0.3f, 1);
            }
            if (x == 0 && z == -1) block.layer = 5;
            if (x == 0 && z == 1) block.unlit = true;
            scene.meshes.push_back(block);
        }
    MeshDraw tile;
    tile.objectToWorld = Mat4::TRS({0, 0.05f, 0}, Quat::Identity(), {0.92f, 0.1f, 0.92f});
    tile.color = Color(0.24f, 0.58f, 0.74f, 1);
    tile.castShadow = true;
    scene.meshes.push_back(tile);
    return scene;
}

// The index in BackdropScene's meshes of the block at (x, z).
std::size_t BlockAt(const SceneList& scene, float x, float z) {
    for (std::size_t i = 0; i < scene.meshes.size(); ++i) {
        const Mat4& m = scene.meshes[i].objectToWorld;
        if (std::fabs(m.At(0, 3) - x) < 0.01f && std::fabs(m.At(2, 3) - z) < 0.01f &&
            !scene.meshes[i].castShadow)
            return i;
    }
    return 0;
}

// Pixels of two pictures that differ by more than `levels` in a channel.
int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int levels) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(a[i + c] - b[i + c]) > levels) {
                ++n;
                break;
            }
    return n;
}

// The meshes that stand still are merged into one buffer and lit at their corners; the picture is
// the one drawing them one at a time gives (the glint, a few per cent at most on these faces, is
// what may differ), with one call for the lot, and the buffer is built again only when one moves.
TEST_F(GlRendererTest, TheMergedBackdropDrawsWhatDrawingItMeshByMeshDraws) {
    RendererOptions oneByOne;
    oneByOne.mergeStill = false;
    std::string error;
    std::unique_ptr<GlRenderer> reference = GlRenderer::Create(window->Profile(), oneByOne, &error);
    ASSERT_NE(reference, nullptr) << error;
    SceneList scene = BackdropScene();
    auto compare = [&](const std::string& when) {
        Draw(scene);
        const std::vector<std::uint8_t> merged = pixels;
        reference->Render(scene, {}, width, height);
        const std::vector<std::uint8_t> single = reference->ReadPixels(width, height);
        const int all = width * height;
        EXPECT_LE(Differing(merged, single, 2), all / 500) << when;
        EXPECT_LE(Differing(merged, single, 12), all / 2000) << when;
        EXPECT_GT(Differing(merged, std::vector<std::uint8_t>(merged.size(), 0), 0), all * 9 / 10) << when;
        return merged;
    };
    const std::vector<std::uint8_t> first = compare("as built");
    const FrameStats& stats = renderer->Stats();
    EXPECT_TRUE(stats.mergeRebuilt);
    EXPECT_EQ(stats.meshes, 1) << "only the shadow caster is drawn on its own";
    EXPECT_EQ(stats.mergedMeshes, static_cast<int>(scene.meshes.size()) - 2)
        << "all but the tile and the unseen one";

    Draw(scene);
    EXPECT_FALSE(renderer->Stats().mergeRebuilt) << "nothing moved";
    EXPECT_EQ(pixels, first);

    // A block taken away shows the ground through its place; a block recoloured shows its colour.
    scene.meshes[BlockAt(scene, -1, -1)].color = Color(0.8f, 0.1f, 0.1f, 1);
    scene.meshes.erase(scene.meshes.begin() + static_cast<std::ptrdiff_t>(BlockAt(scene, 1, 1)));
    const std::vector<std::uint8_t> changed = compare("after a change");
    EXPECT_TRUE(renderer->Stats().mergeRebuilt);
    EXPECT_GT(Differing(changed, first, 12), 100);
}

TEST_F(GlRendererTest, ALiftedTileDarkensWhatLiesUnderItAndARestingOneDoesNot) {
    SceneList scene;
    scene.cameras.push_back(TopDownCamera(true));
    scene.light.direction = Vec3(0, -1, 0);
    MeshDraw board;
    board.color = Color(1, 1, 1, 1);
    board.unlit = true;
    board.castShadow = true;
    board.objectToWorld = Mat4::TRS({0, -0.05f, 0}, Quat::Identity(), {4, 0.1f, 6});
    scene.meshes.push_back(board);
    MeshDraw tile = board;
    tile.color = Color(1, 0, 0, 1);
    tile.objectToWorld = Mat4::TRS({-0.4f, 0.05f, 0}, Quat::Identity(), {0.8f, 0.1f, 0.8f});
    scene.meshes.push_back(tile);
    Draw(scene);
    const int edgeX = width / 2 + 2, y = height / 2;  // just beside the tile, on the board
    EXPECT_GT(At(edgeX, y).g, 245) << "resting: no shadow";
    scene.meshes[1].objectToWorld = Mat4::TRS({-0.4f, 0.6f, 0}, Quat::Identity(), {0.8f, 0.1f, 0.8f});
    Draw(scene);
    EXPECT_LT(At(edgeX, y).g, 235) << "lifted: its soft shadow reaches past its edge";
    EXPECT_GT(At(width - 4, y).g, 245) << "far away the board is as bright as before";
}

TEST_F(GlRendererTest, AQuadShowsItsFrontToTheCameraAndIsCulledFromBehind) {
    SceneList scene;
    CameraPass cam;
    cam.worldToCamera = Mat4::TRS({0, 0, -5}, Quat::Identity(), {1, 1, 1}).Inverse();
    cam.projection = Mat4::Perspective(40.0f, static_cast<float>(W) / H, 0.3f, 100.0f);
    cam.background = Color(0, 0, 1, 1);
    scene.cameras.push_back(cam);
    MeshDraw quad;
    quad.mesh = MeshKind::Quad;
    quad.color = Color(1, 0, 0, 1);
    quad.unlit = true;
    scene.meshes.push_back(quad);
    Draw(scene);
    EXPECT_TRUE(IsRed(At(width / 2, height / 2)));

    scene.meshes[0].objectToWorld = Mat4::Rotate(Quat::Euler(0, 180, 0));
    Draw(scene);
    EXPECT_TRUE(IsBlue(At(width / 2, height / 2))) << "a quad has no back face";

    // A mirrored quad still shows its front.
    scene.meshes[0].objectToWorld = Mat4::Scale({-1, 1, 1});
    Draw(scene);
    EXPECT_TRUE(IsRed(At(width / 2, height / 2)));
}

TEST_F(GlRendererTest, AFadingMaterialBlendsWithWhatIsBehindIt) {
    SceneList scene;
    scene.cameras.push_back(TopDownCamera(true));
    MeshDraw box;
    box.objectToWorld = Mat4::Scale({2, 0.1f, 2});
    box.color = Color(1, 0, 0, 0.5f);
    box.transparent = true;
    box.unlit = true;
    scene.meshes.push_back(box);
    Draw(scene);
    Rgba c = At(width / 2, height / 2);
    EXPECT_NEAR(c.r, 128, 8);
    EXPECT_NEAR(c.b, 128, 8);
}

TEST_F(GlRendererTest, CamerasDrawInOrderAndOnlyTheLayersTheySee) {
    SceneList scene;
    scene.cameras.push_back(TopDownCamera(true));
    CameraPass overlay = TopDownCamera(true);
    overlay.clearColor = false;
    overlay.cullingMask = 1u << 5;
    scene.cameras[0].cullingMask = ~(1u << 5);
    scene.cameras.push_back(overlay);
    MeshDraw a;
    a.objectToWorld = Mat4::Scale({2, 0.1f, 2});
    a.color = Color(1, 0, 0, 1);
    a.unlit = true;
    MeshDraw b = a;
    b.objectToWorld = Mat4::TRS({0, -1, 0}, Quat::Identity(), {1, 0.1f, 1});  // below a, on its own layer
    b.color = Color(0, 1, 0, 1);
    b.layer = 5;
    scene.meshes = {a, b};
    Draw(scene);
    Rgba c = At(width / 2, height / 2);
    EXPECT_GT(c.g, 200) << "the second camera cleared depth and drew layer 5 over the first";
    EXPECT_LT(c.r, 40);
}

TEST_F(GlRendererTest, AUiImageFillsItsRectangleAndNothingElse) {
    UiList ui;
    UiDraw d;
    d.frame = UiFrame::Rect(20, 30, 50, 40);
    d.image.color = Color(0, 1, 0, 1);
    ui.items.push_back(d);
    Draw({}, ui);
    auto green = [](Rgba p) { return p.g > 240 && p.r < 10 && p.b < 10; };
    EXPECT_EQ(Count(20, 30, 70, 70, green), 50 * 40);
    EXPECT_EQ(Count(0, 0, width, height, green), 50 * 40);
}

TEST_F(GlRendererTest, ARadialFillOfAQuarterCoversAQuarterFromTheChosenOrigin) {
    UiList ui;
    UiDraw d;
    d.frame = UiFrame::Rect(40, 40, 80, 80);
    d.image.color = Color(1, 1, 1, 1);
    d.image.fill = FillKind::Radial360;
    d.image.fillAmount = 0.25f;
    d.image.fillOrigin = 2;  // top
    d.image.fillClockwise = true;
    ui.items.push_back(d);
    Draw({}, ui);
    auto white = [](Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    int total = Count(40, 40, 120, 120, white);
    EXPECT_NEAR(total, 80 * 80 / 4, 80);
    // Clockwise from the top: the top-right quarter.
    EXPECT_GT(Count(81, 81, 120, 120, white), 38 * 38);
    EXPECT_EQ(Count(40, 40, 80, 120, white), 0);

    ui.items[0].image.fillClockwise = false;
    Draw({}, ui);
    EXPECT_GT(Count(40, 81, 79, 120, white), 38 * 38);
    EXPECT_EQ(Count(81, 40, 120, 120, white), 0);
}

TEST_F(GlRendererTest, HorizontalAndVerticalFillsKeepTheirShareFromTheOrigin) {
    UiList ui;
    UiDraw d;
    d.frame = UiFrame::Rect(0, 0, 100, 100);
    d.image.color = Color(1, 1, 1, 1);
    d.image.fill = FillKind::Horizontal;
    d.image.fillAmount = 0.3f;
    ui.items.push_back(d);
    Draw({}, ui);
    auto white = [](Rgba p) { return p.r > 200; };
    EXPECT_EQ(Count(0, 0, 30, 100, white), 30 * 100);
    EXPECT_EQ(Count(30, 0, 100, 100, white), 0);

    ui.items[0].image.fill = FillKind::Vertical;
    ui.items[0].image.fillOrigin = 1;  // from the top
    Draw({}, ui);
    EXPECT_EQ(Count(0, 70, 100, 100, white), 30 * 100);
    EXPECT_EQ(Count(0, 0, 100, 70, white), 0);
}

TEST_F(GlRendererTest, ACircleSpriteIsRoundWhereARectangleWouldFillTheCorners) {
    UiList ui;
    UiDraw d;
    d.frame = UiFrame::Rect(20, 20, 100, 100);
    d.image.color = Color(1, 1, 1, 1);
    d.image.shape = "circle";
    ui.items.push_back(d);
    Draw({}, ui);
    auto white = [](Rgba p) { return p.r > 128; };
    EXPECT_TRUE(white(At(70, 70)));
    EXPECT_FALSE(white(At(23, 23)));
    EXPECT_NEAR(Count(20, 20, 120, 120, white), 7854, 150);  // pi r^2
}

TEST_F(GlRendererTest, ATextDrawsTextColouredPixelsInsideItsRectangle) {
    UiList ui;
    UiDraw d;
    d.kind = UiDraw::Kind::Text;
    d.frame = UiFrame::Rect(10, 100, 140, 60);
    d.text.text = "2048";
    d.text.style.size = 40;
    d.text.style.hAlign = HAlign::Center;
    d.text.style.vAlign = VAlign::Middle;
    d.text.color = Color(1, 1, 0, 1);
    ui.items.push_back(d);
    Draw({}, ui);
    auto yellow = [](Rgba p) { return p.r > 200 && p.g > 200 && p.b < 60; };
    int inside = Count(10, 100, 150, 160, yellow);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(Count(0, 0, width, height, yellow), inside);
    // Centred: about as much ink left of the middle as right of it.
    int left = Count(10, 100, 80, 160, yellow), right = Count(80, 100, 150, 160, yellow);
    EXPECT_NEAR(left, right, inside / 5);
}

TEST_F(GlRendererTest, AWorldTextOnATileShowsOverTheTile) {
    SceneList scene;
    scene.cameras.push_back(TopDownCamera(true));
    MeshDraw tile;
    tile.objectToWorld = Mat4::TRS({0, 0, 0}, Quat::Identity(), {1, 0.1f, 1});
    tile.color = Color(0, 0, 0, 1);
    scene.meshes.push_back(tile);
    WorldTextDraw text;
    // Lying on the tile's top face, readable from above.
    text.objectToWorld = Mat4::TRS({0, 0.05f, 0}, Quat::Euler(90, 0, 0), {1, 1, 1});
    text.text = "8";
    text.lineHeight = 0.9f;
    text.color = Color(1, 1, 1, 1);
    scene.texts.push_back(text);
    Draw(scene);
    auto white = [](Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    int cx = width / 2, cy = height / 2;
    int s = width / 6;  // the tile spans a third of the width
    EXPECT_GT(Count(cx - s, cy - s, cx + s, cy + s, white), 100);
    EXPECT_EQ(Count(0, 0, width, cy - s - 2, white), 0);
}

}  // namespace
}  // namespace crease::app

namespace crease::app {
namespace {

// Textures from the assets folder: an 8 x 8 picture, red in its top half and green below, written as
// a PNG (big enough that filtering blends the halves only near the line between them).
class TexturedTest : public GlRendererTest {
  protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("crease-assets-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "sprites");
        std::vector<std::uint8_t> flag(8 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint8_t* p = &flag[static_cast<std::size_t>(y * 8 + x) * 4];
                p[0] = y < 4 ? 255 : 0;  // rows from the top, as in the file
                p[1] = y < 4 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        stbi_write_png((root / "sprites/flag.png").c_str(), 8, 8, 4, flag.data(), 32);
        RendererOptions o;
        o.assetRoot = root.string();
        std::string error;
        textured = GlRenderer::Create(window->Profile(), o, &error);
        ASSERT_NE(textured, nullptr) << error;
    }
    void TearDown() override {
        textured.reset();
        std::filesystem::remove_all(root);
    }
    void DrawTextured(const SceneList& scene, const UiList& ui) {
        width = window->DrawableWidth();
        height = window->DrawableHeight();
        textured->Render(scene, ui, width, height);
        pixels = textured->ReadPixels(width, height);
    }
    std::filesystem::path root;
    std::unique_ptr<GlRenderer> textured;
};

TEST_F(TexturedTest, AnImagesTextureShowsUprightWithItsTopRowAtTheTop) {
    UiList ui;
    UiDraw d;
    d.frame = UiFrame::Rect(20, 20, 100, 100);
    d.image.texture = "sprites/flag.png";
    ui.items.push_back(d);
    DrawTextured({}, ui);
    EXPECT_TRUE(IsRed(At(70, 110)));
    Rgba bottom = At(70, 30);
    EXPECT_TRUE(bottom.g > 150 && bottom.r < 40) << bottom.r << "," << bottom.g;
}

TEST_F(TexturedTest, ASpritesRectangleOfTheTextureIsWhatShows) {
    UiList ui;
    UiDraw d;
    d.frame = UiFrame::Rect(20, 20, 100, 100);
    d.image.texture = "sprites/flag.png";
    d.image.uvMin = {0, 0};
    d.image.uvMax = {1, 0.5f};  // the bottom half only
    ui.items.push_back(d);
    DrawTextured({}, ui);
    Rgba top = At(70, 100);
    EXPECT_TRUE(top.g > 150 && top.r < 40) << top.r << "," << top.g;
}

TEST_F(TexturedTest, AMaterialsTextureOffsetAndScaleMoveItOverTheMesh) {
    SceneList scene;
    scene.cameras.push_back(TopDownCamera(true));
    MeshDraw plane;
    plane.mesh = MeshKind::Plane;
    plane.objectToWorld = Mat4::Scale({4, 1, 4});
    plane.texture = "sprites/flag.png";
    plane.unlit = true;
    scene.meshes.push_back(plane);
    DrawTextured(scene, {});
    EXPECT_TRUE(IsRed(At(width / 2, height / 2 + 40)))
        << "+z, the top of the screen, is the top of the picture";
    // Shifted by half a picture (the texture repeats), the colours swap places.
    scene.meshes[0].uvOffset = {0, 0.5f};
    DrawTextured(scene, {});
    EXPECT_TRUE(IsRed(At(width / 2, height / 2 - 40)));
    // Scaled to show the picture twice over, the red comes back at the top of each half.
    scene.meshes[0].uvOffset = {0, 0};
    scene.meshes[0].uvScale = {1, 2};
    DrawTextured(scene, {});
    EXPECT_TRUE(IsRed(At(width / 2, height / 2 - 20)));
    EXPECT_TRUE(IsRed(At(width / 2, height / 2 + 60)));
}

TEST_F(TexturedTest, AMissingTextureIsReportedOnceAndDrawnWhiteSoItsTintStillShows) {
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    UiList ui;
    UiDraw d;
    d.frame = UiFrame::Rect(20, 20, 100, 100);
    d.image.texture = "sprites/missing.png";
    d.image.color = Color(0, 0, 1, 1);
    ui.items.push_back(d);
    DrawTextured({}, ui);
    DrawTextured({}, ui);
    engine::Log::SetEcho(true);
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_NE(engine::Log::Lines()[0].text.find("sprites/missing.png"), std::string::npos);
    EXPECT_TRUE(IsBlue(At(70, 70)));
}

TEST_F(GlRendererTest, AWorldSpriteIsItsQuadWithItsShape) {
    SceneList scene;
    scene.cameras.push_back(TopDownCamera(true));
    SpriteDraw s;
    // Lying flat, 2 x 2 units, seen from above.
    s.quadToWorld = Mat4::TRS({0, 0, 0}, Quat::Euler(90, 0, 0), {2, 2, 1});
    s.shape = "circle";
    s.color = Color(1, 0, 0, 1);
    scene.sprites.push_back(s);
    Draw(scene);
    EXPECT_TRUE(IsRed(At(width / 2, height / 2)));
    // 3 world units per 120 pixels of height (orthographic size 3 on 240 pixels): the circle's
    // radius is 40 pixels, so a point 35 pixels out along the diagonal is outside it.
    EXPECT_TRUE(IsBlue(At(width / 2 + 35, height / 2 + 35)));
    EXPECT_TRUE(IsRed(At(width / 2 + 35, height / 2)));
}

}  // namespace
}  // namespace crease::app
