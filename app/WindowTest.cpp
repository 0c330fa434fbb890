// The window's OpenGL context: the core profile where the driver has it, OpenGL ES as the fallback,
// a clear refusal when neither can be had; and the renderer working on either kind.
#include "app/Window.h"

#include <gtest/gtest.h>

#include "app/GlRenderer.h"

namespace crease::app {
namespace {

// Opens hidden windows through Window::Create, checks which context each list of requests ends
// with, and draws through GlRenderer to read the pixels back. The tests start from these small
// options and change only the contexts or the sample count. They need a driver that offers both
// OpenGL 3.3 core and OpenGL ES 3.0. Each renderer is declared after its window, so it is
// destroyed first, while the context still exists.
WindowOptions Hidden() {
    WindowOptions o;
    o.width = 64;
    o.height = 96;
    o.hidden = true;
    o.vsync = false;
    return o;
}

TEST(Window, OpensPortraitWithTheCoreProfileWhereTheDriverHasIt) {
    std::string error;
    auto w = Window::Create(Hidden(), &error);
    ASSERT_NE(w, nullptr) << error;
    EXPECT_EQ(w->Profile(), GlProfile::Core);
    EXPECT_GE(w->GlVersion(), 33);
    // Expects one pixel per window unit; a high-DPI screen could give a larger drawable.
    EXPECT_EQ(w->DrawableWidth(), 64);
    EXPECT_EQ(w->DrawableHeight(), 96);
    EXPECT_FALSE(w->Renderer().empty());
}

TEST(Window, FallsBackToOpenGlEsWhenTheCoreProfileIsMissing) {
    WindowOptions o = Hidden();
    // The first request needs a reported version of at least 99, so Create moves on to ES whether
    // the driver refuses the context or gives a lower version.
    o.contexts = {{GlProfile::Core, 9, 9}, {GlProfile::Es, 3, 0}};
    std::string error;
    auto w = Window::Create(o, &error);
    ASSERT_NE(w, nullptr) << error;
    EXPECT_EQ(w->Profile(), GlProfile::Es);
    EXPECT_GE(w->GlVersion(), 30);
}

// Multisampling where the driver has it; a sample count no driver offers still opens a window,
// without it, and the renderer draws in it.
TEST(Window, MultisamplesWhereOfferedAndFallsBackCleanlyWhereNot) {
    std::string error;
    auto w = Window::Create(Hidden(), &error);
    ASSERT_NE(w, nullptr) << error;
    // Create asks for multisampling only above one sample and stores 0 when there are no
    // multisample buffers.
    EXPECT_TRUE(w->Samples() == 0 || w->Samples() >= 2) << w->Samples();
    WindowOptions o = Hidden();
    o.samples = 1024;
    // Core is tried with 1024 samples, then with none, before ES gets its turn. The new context
    // becomes current in place of the first window's, so the renderer below draws in this one.
    auto fallback = Window::Create(o, &error);
    ASSERT_NE(fallback, nullptr) << error;
    EXPECT_LT(fallback->Samples(), 1024);
    auto r = GlRenderer::Create(fallback->Profile(), RendererOptions{}, &error);
    ASSERT_NE(r, nullptr) << error;
    SceneList scene;
    CameraPass cam;
    cam.background = Color(0, 1, 0, 1);
    scene.cameras.push_back(cam);
    r->Render(scene, {}, fallback->DrawableWidth(), fallback->DrawableHeight());
    std::vector<std::uint8_t> px = r->ReadPixels(fallback->DrawableWidth(), fallback->DrawableHeight());
    // Byte 1 is the green of the first pixel; the scene holds nothing but the green background.
    EXPECT_EQ(px[1], 255);
    // GL keeps an error until it is read, so a check at the end can catch one raised by an earlier
    // call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Window, RefusesClearlyWhenNoContextCanBeHad) {
    WindowOptions o = Hidden();
    o.contexts = {{GlProfile::Core, 9, 9}, {GlProfile::Es, 9, 0}};
    std::string error;
    EXPECT_EQ(Window::Create(o, &error), nullptr);
    EXPECT_NE(error.find("no usable OpenGL context"), std::string::npos) << error;
    // Each failed attempt adds its own line to the message, so both requests must be named.
    EXPECT_NE(error.find("OpenGL 9.9 core"), std::string::npos) << error;
    EXPECT_NE(error.find("OpenGL ES 9.0"), std::string::npos) << error;
    // And a window can still be opened afterwards: nothing was left half made.
    EXPECT_NE(Window::Create(Hidden(), &error), nullptr) << error;
}

TEST(Window, TheRendererDrawsTheSameOnOpenGlEs) {
    WindowOptions o = Hidden();
    o.contexts = {{GlProfile::Es, 3, 0}};
    std::string error;
    auto w = Window::Create(o, &error);
    ASSERT_NE(w, nullptr) << error;
    auto r = GlRenderer::Create(w->Profile(), RendererOptions{}, &error);
    ASSERT_NE(r, nullptr) << error;

    SceneList scene;
    CameraPass cam;
    // The camera sits 10 units above the origin, turned to look straight down on the box.
    cam.worldToCamera = Mat4::TRS({0, 10, 0}, engine::Quat::Euler(90, 0, 0), {1, 1, 1}).Inverse();
    cam.projection = Mat4::Orthographic(2.0f, 64.0f / 96.0f, 0.3f, 100.0f);
    cam.background = Color(0, 0, 1, 1);
    scene.cameras.push_back(cam);
    MeshDraw box;
    box.objectToWorld = Mat4::Scale({1, 0.1f, 1});
    box.color = Color(1, 0, 0, 1);
    scene.meshes.push_back(box);
    UiList ui;
    UiDraw text;
    text.kind = UiDraw::Kind::Text;
    // The frame covers rows 70 to 95, the same rows searched for yellow below, clear of both
    // points sampled for the box and background.
    text.frame = UiFrame::Rect(0, 70, 64, 26);
    text.text.text = "88";
    text.text.style.size = 24;
    text.text.color = Color(1, 1, 0, 1);
    ui.items.push_back(text);
    r->Render(scene, ui, 64, 96);
    std::vector<std::uint8_t> px = r->ReadPixels(64, 96);
    // Points at the red byte of a pixel, with green and blue after it: (32, 48) is at (48 * 64 +
    // 32) * 4 = 12416.
    auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
    EXPECT_GT(at(32, 48)[0], 150);
    // Little blue at the centre shows that the box hides the background there; the corner must
    // still show it.
    EXPECT_LT(at(32, 48)[2], 40);
    EXPECT_GT(at(2, 2)[2], 200);
    // Counting over the whole frame avoids relying on where exactly the digits' strokes fall.
    int yellow = 0;
    for (int y = 70; y < 96; ++y)
        for (int x = 0; x < 64; ++x) yellow += at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] < 60;
    EXPECT_GT(yellow, 40);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace crease::app
