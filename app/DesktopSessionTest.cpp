// The front end with the engine: scenes built from the engine's components, drawn in a hidden
// window and read back; SDL events through to the engine's input; keyboard play; pause and resume;
// resizing and extreme shapes; screenshots on disk.
#include "app/DesktopSession.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/ScriptInterpreter.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/FingerGestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/ScratchFolder.h"

namespace crease::app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// One pixel as 0..255 channel values. `At` fills it from the captured bytes and leaves the alpha
// out, since the colour checks below need only these three.
struct Rgba {
    int r, g, b;
};

// Gives each test a hidden 540 x 960 session whose world starts without the game. A test builds
// its scene with the helpers, calls `Frame` to tick and capture, then reads pixels through `At`.
// Reading before the first `Frame` has no picture to look at.
class DesktopSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(540, 960); }
    void TearDown() override { session.reset(); }

    // Replaces the session, and the world with it, so pointers to objects from before the call are
    // dead afterwards. `ASSERT_NE` returns from the function it stands in, which is why this
    // returns void and hands its result over through `session`.
    void Open(int w, int h) {
        // The old session goes before the new one is made. The assignment below would otherwise
        // run `Create` while the previous window and engine were still alive, and destroy them
        // only after it.
        session.reset();
        SessionOptions o;
        o.window.width = w;
        o.window.height = h;
        o.window.hidden = true;
        o.window.vsync = false;
        // Without the game the world holds only what a test puts there, so a pixel of an
        // unexpected colour cannot come from a board or menu.
        o.launchGame = false;
        std::string error;
        session = DesktopSession::Create(o, &error);
        ASSERT_NE(session, nullptr) << error;
    }
    engine::World& World() { return session->World(); }

    // Looks straight down from y = 10 with +z towards the top of the picture. The orthographic
    // size is half the view's height, so 8 world units span 960 pixels: 120 pixels a unit, and
    // about 2.25 units to either side of the centre. The blue background is what `Blue`
    // recognises.
    engine::Camera* TopDownCamera(bool ortho = true) {
        GameObject* o = World().CreateObject("Main Camera");
        o->tag = "MainCamera";
        o->transform.SetPosition({0, 10, 0});
        o->transform.SetEulerAngles({90, 0, 0});
        auto* c = o->AddComponent<engine::Camera>();
        c->orthographic = ortho;
        c->orthographicSize = 4;
        c->backgroundColor = Color(0, 0, 1, 1);
        return c;
    }
    // The default scale makes a flat tile one unit square. Its top face is half of 0.1 above `at`,
    // which is why the tests sample such a tile at y = 0.05.
    GameObject* Box(Vec3 at, Color color, Vec3 scale = {1, 0.1f, 1}) {
        GameObject* o = World().CreateObject("Box");
        o->transform.SetPosition(at);
        o->transform.SetLocalScale(scale);
        o->AddComponent<engine::MeshRenderer>(engine::Material::Create("m", color));
        return o;
    }
    engine::Canvas* Canvas() {
        auto* c = World().CreateObject("Canvas")->AddComponent<engine::Canvas>();
        return c;
    }
    // Both anchors sit at the parent's middle, so `position` is counted from there and `size` is
    // the rectangle's own size rather than an addition to the parent's. Under a canvas on the 540
    // pixel wide screen, a position of {-300, -700} is 150 pixels left of and 350 below the
    // centre, at pixel (120, 130).
    engine::RectTransform* Rect(const std::string& name, engine::Component* parent, Vec2 position,
                                Vec2 size) {
        GameObject* o = World().CreateObject(name, &parent->transform());
        auto* r = o->AddComponent<engine::RectTransform>();
        r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(position);
        return r;
    }

    // One frame on the virtual clock, its picture kept.
    void Frame() {
        // The `true` asks for the capture that `At` reads. The fixed step makes a frame advance
        // the world by the same time on a slow machine as on a fast one.
        session->RunFrame(FrameStep::Tick(1.0f / 60.0f, true));
        // To look at what the tests draw: CREASE_APP_TEST_SHOTS=/some/folder.
        if (const char* dir = std::getenv("CREASE_APP_TEST_SHOTS")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            // The counter starts at 0 in each test's own fixture, and the test's name is in the
            // file name, so the pictures of one test are numbered in order. The null error pointer
            // leaves a failed save unreported, as these files are only for looking at.
            session->SaveScreenshot(
                std::string(dir) + "/" + info->name() + "-" + std::to_string(shot++) + ".png", nullptr);
        }
    }
    // Row 0 of the capture is the bottom of the window, the same way round as the engine's screen
    // points, so no flip is needed. Four bytes a pixel: (100, 2) in a 540 wide picture starts at
    // byte (2 * 540 + 100) * 4 = 4720. Nothing checks the range, so x and y must lie inside the
    // picture.
    Rgba At(int x, int y) const {
        const Picture& p = session->Rendering().Captured();
        std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
        return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
    }
    // Needs a main camera in the world, so call `TopDownCamera` first. The casts cut the fraction
    // off, giving the pixel that contains the point.
    Rgba AtScreenPoint(Vec3 world) {
        Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    std::unique_ptr<DesktopSession> session;
    int shot = 0;
};

// The wide margin on red leaves room for shading, which can darken a lit box well below 255. The
// low limits on green and blue still rule out white, yellow and the blue background.
bool Red(Rgba c) {
    return c.r > 150 && c.g < 40 && c.b < 40;
}
bool Blue(Rgba c) {
    return c.b > 200 && c.r < 30 && c.g < 30;
}

// Compares with the drawable's size rather than 540 x 960, because on a high-density display the
// drawable has more pixels than the window has units.
TEST_F(DesktopSessionTest, TheEngineSeesTheWindowsDrawableAsItsScreen) {
    EXPECT_EQ(engine::Screen::Width(), session->GetWindow().DrawableWidth());
    EXPECT_EQ(engine::Screen::Height(), session->GetWindow().DrawableHeight());
    EXPECT_GT(engine::Screen::Dpi(), 0.0f);
}

TEST_F(DesktopSessionTest, ACameraLookingDownShowsARedTileWhereTheEnginesCameraMathsPutsIt) {
    for (bool ortho : {true, false}) {
        // A fresh world for each projection; otherwise the second round would have two cameras and
        // two tiles.
        Open(540, 960);
        TopDownCamera(ortho);
        Box({1.5f, 0, 2.0f}, Color(1, 0, 0, 1));
        Frame();
        // In the orthographic round the tile's middle is at pixel (270 + 1.5 * 120, 480 + 2 * 120)
        // = (450, 720). The mirrored point checked next would turn red if both axes were flipped.
        EXPECT_TRUE(Red(AtScreenPoint({1.5f, 0.05f, 2.0f}))) << "ortho " << ortho;
        EXPECT_TRUE(Blue(AtScreenPoint({-1.5f, 0, -2.0f})));
        EXPECT_TRUE(Blue(At(270, 480))) << "the tile is off the centre";
    }
}

TEST_F(DesktopSessionTest, AMaterialTurnedSeeThroughBlendsWithTheBackground) {
    TopDownCamera();
    GameObject* box = Box({0, 0, 0}, Color(1, 0, 0, 1));
    auto material = box->GetComponent<engine::MeshRenderer>()->material();
    // The colour changes after the renderer has been given its material, so this covers a material
    // that starts opaque and turns see-through later.
    material->color = Color(1, 0, 0, 0.5f);
    // Without lighting the blend can be worked out: half of red 255 over half of blue 255 gives
    // about 128 in each channel.
    material->unlit = true;
    Frame();
    Rgba c = AtScreenPoint({0, 0.05f, 0});
    EXPECT_NEAR(c.r, 128, 10);
    EXPECT_NEAR(c.b, 128, 10);
}

TEST_F(DesktopSessionTest, ATextMeshOnATileDrawsItsNumber) {
    TopDownCamera();
    GameObject* tile = Box({0, 0, 0}, Color(0, 0, 0, 1));
    GameObject* label = World().CreateObject("Label", &tile->transform);
    // The tile's y scale of 0.1 turns 0.51 into 0.051 world units, just above the top face at
    // 0.05. At 0.5 or less the label would lie in or under the face and could be hidden by it.
    label->transform.SetLocalPosition({0, 0.51f, 0});
    label->transform.SetLocalEulerAngles({90, 0, 0});
    // Turned to lie on the tile, its plane is the tile's x-z plane, which the flat y scale leaves be.
    auto* text = label->AddComponent<engine::TextMesh>("64");
    text->characterSize = 0.5f;  // lines 0.65 units apart: most of the tile
    text->color = Color(1, 1, 1, 1);
    Frame();
    Vec3 s = engine::Camera::Main()->WorldToScreenPoint({0, 0.05f, 0});
    int white = 0;
    // The searched area is 120 x 80 pixels, one unit by two thirds, so it stays on the black tile
    // and white can come only from the digits. The bound of 150 is low against its 9600 pixels
    // because the exact count depends on the shape of the glyphs.
    for (int y = static_cast<int>(s.y) - 40; y < s.y + 40; ++y)
        for (int x = static_cast<int>(s.x) - 60; x < s.x + 60; ++x) {
            Rgba c = At(x, y);
            white += c.r > 200 && c.g > 200 && c.b > 200;
        }
    EXPECT_GT(white, 150);
}

TEST_F(DesktopSessionTest, AUiImageFillsItsRectangleOverTheScene) {
    TopDownCamera();
    Box({0, 0, 0}, Color(1, 0, 0, 1), {20, 0.1f, 20});  // the whole view red
    engine::Canvas* canvas = Canvas();
    // Canvas units are 1080 x 1920 stretched by width: half a pixel each on a 540 x 960 screen.
    auto* image = Rect("Panel", canvas, {0, 0}, {400, 200})->gameObject()->AddComponent<engine::Image>();
    image->color = Color(0, 1, 0, 1);
    Frame();
    auto green = [&](int x, int y) {
        Rgba c = At(x, y);
        return c.g > 240 && c.r < 10 && c.b < 10;
    };
    // The panel covers 200 x 100 pixels, x from 170 to 370 and y from 430 to 530. The first three
    // points are its middle and spots just inside two opposite corners; the last two lie a few
    // pixels beyond its left and top edges, where the red box must still show.
    EXPECT_TRUE(green(270, 480));
    EXPECT_TRUE(green(171, 431));
    EXPECT_TRUE(green(368, 528));
    EXPECT_TRUE(Red(At(166, 480)));
    EXPECT_TRUE(Red(At(270, 536)));
}

TEST_F(DesktopSessionTest, ARadialFillOfAQuarterCoversAQuarter) {
    engine::Canvas* canvas = Canvas();
    auto* image = Rect("Timer", canvas, {0, 0}, {400, 400})->gameObject()->AddComponent<engine::Image>();
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Radial360;
    image->fillOrigin = static_cast<int>(engine::Image::Origin360::Top);
    image->SetFillAmount(0.25f);
    Frame();
    int lit = 0, rightTop = 0;
    // The loops cover exactly the 200 x 200 pixels of the image. No camera is made, so whatever
    // the fill leaves out stays dark.
    for (int y = 380; y < 580; ++y)
        for (int x = 170; x < 370; ++x) {
            bool on = At(x, y).r > 200;
            lit += on;
            rightTop += on && x >= 270 && y >= 480;
        }
    // A quarter is 10000 pixels, and the 300 allow for how the two straight edges of the wedge,
    // 100 pixels each, are rounded. The next check compares the counts exactly, so a single lit
    // pixel outside the top-right quarter fails.
    EXPECT_NEAR(lit, 200 * 200 / 4, 300);
    EXPECT_EQ(rightTop, lit) << "clockwise from the top is the top-right quarter";
}

TEST_F(DesktopSessionTest, AButtonLooksPressedWhileHeldAndDimmedWhenDisabled) {
    engine::Canvas* canvas = Canvas();
    auto* image = Rect("Play", canvas, {0, 0}, {300, 120})->gameObject()->AddComponent<engine::Image>();
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    // The graphic the button tints for its state; the pixel read below is this image's.
    button->targetGraphic = image;
    Frame();
    Rgba normal = At(270, 480);
    EXPECT_EQ(normal.r, 255);

    // Queued in screen pixels from the bottom left, here the button's middle. The event takes
    // effect in the next `Frame`, so each queueing is followed by one.
    engine::InputSystem::Current()->QueuePointerDown({270, 480});
    Frame();
    Rgba pressed = At(270, 480);
    // White times a tint of about 0.78 is near 200. The very next picture shows it, so the change
    // is not a fade over several frames.
    EXPECT_NEAR(pressed.r, 200, 3);
    engine::InputSystem::Current()->QueuePointerUp({270, 480});
    // Lets the release be handled before the button is disabled, so that the last reading is of
    // the disabled look alone and not of a button still held.
    Frame();

    button->interactable = false;
    Frame();
    Rgba disabled = At(270, 480);  // 0.78 white at half alpha over black
    EXPECT_NEAR(disabled.r, 100, 4);
}

TEST_F(DesktopSessionTest, AUiTextDrawsItsLettersInItsColour) {
    engine::Canvas* canvas = Canvas();
    auto* text =
        Rect("Level", canvas, {0, 0}, {600, 150})->gameObject()->AddComponent<engine::Text>("Level 12");
    text->fontSize = 80;
    text->color = Color(1, 1, 0, 1);
    Frame();
    int yellow = 0;
    // The text's rectangle is 300 x 75 pixels around the centre. The area searched is a little
    // larger on each side, and the low limit on blue keeps white from counting as yellow.
    for (int y = 430; y < 530; ++y)
        for (int x = 100; x < 440; ++x) {
            Rgba c = At(x, y);
            yellow += c.r > 200 && c.g > 200 && c.b < 80;
        }
    EXPECT_GT(yellow, 500);
}

TEST_F(DesktopSessionTest, MouseEventsArriveAsPointerPixelsCountedFromTheBottomLeft) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = session->GetWindow().Id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 100;
    e.button.y = 10;  // near the top
    SDL_PushEvent(&e);
    // SDL events go through two steps: `PumpEvents` takes them from SDL's queue to the engine's
    // input, and the following `Frame` makes them the current state. `GetMouseButtonDown` holds
    // for that frame only, so the checks come straight after it.
    session->PumpEvents(false);
    Frame();
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(engine::Input::MousePosition().x, 100);
    // SDL counts rows from the top and the engine from the bottom, both from 0, so row 10 of 960
    // becomes 949.
    EXPECT_EQ(engine::Input::MousePosition().y, 960 - 1 - 10);
}

TEST_F(DesktopSessionTest, MouseEventsMadeUpFromTouchesAreDropped) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL gives this id to the mouse events it makes from a touch. The same finger also arrives as
    // a touch event, so letting these through would count one tap twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 10;
    SDL_PushEvent(&e);
    session->PumpEvents(false);
    Frame();
    EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));
}

TEST_F(DesktopSessionTest, AnArrowKeySwipesFromThePointerThroughTheGesturePath) {
    std::vector<engine::SwipeGesture> swipes;
    // The gesture event is shared by the whole program, while the handler refers to a local
    // vector. It is removed before the first `ASSERT`, which could leave the test early and let a
    // later swipe write to a vector that is gone.
    auto id = engine::FingerGestures::OnFingerSwipe.Add(
        [&](const engine::SwipeGesture& g) { swipes.push_back(g); });
    // The motion comes first because the swipe starts wherever the pointer is: row 500 from the
    // top becomes y = 459.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 200;
    move.motion.y = 500;
    SDL_PushEvent(&move);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RIGHT;
    SDL_PushEvent(&key);
    session->PumpEvents(false);
    // A swipe from a key is played as a press, moves and a release over several frames; four are
    // enough for the gesture to be recognised and the pointer to be given back.
    for (int i = 0; i < 4; ++i) Frame();
    engine::FingerGestures::OnFingerSwipe.Remove(id);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].startPosition, Vec2(200, 959 - 500));
    EXPECT_EQ(swipes[0].delta, Vec2(200, 0));
    EXPECT_EQ(swipes[0].Direction(), engine::SwipeDirection::Right);
    EXPECT_EQ(engine::Input::MousePosition().x, 200) << "the pointer goes back to the mouse";
}

TEST_F(DesktopSessionTest, UAndCtrlZTapTheUndoButtonAndEscapeTheSettingsButton) {
    engine::Canvas* canvas = Canvas();
    int undos = 0, settings = 0;
    // Nothing but their names and places tells the two buttons apart. They lie in opposite corners
    // of the canvas, so a tap meant for one cannot land on the other.
    for (auto [name, at, count] :
         {std::tuple{"Undo", Vec2{-300, -700}, &undos}, std::tuple{"Settings", Vec2{300, 700}, &settings}}) {
        auto* image = Rect(name, canvas, at, {160, 160})->gameObject()->AddComponent<engine::Image>();
        auto* b = image->gameObject()->AddComponent<engine::Button>();
        b->targetGraphic = image;
        // A plain copy of the pointer, because a lambda cannot capture a structured binding before
        // C++20. The counters outlive the presses, so the pointer stays good.
        int* c = count;
        b->onClick.AddListener([c] { ++*c; });
    }
    auto press = [&](SDL_Keycode sym, Uint16 mod) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.type = SDL_KEYDOWN;
        key.key.keysym.sym = sym;
        key.key.keysym.mod = mod;
        SDL_PushEvent(&key);
        session->PumpEvents(false);
        // Gives the tap time to go down and come up before the count is read or the next key
        // arrives.
        for (int i = 0; i < 4; ++i) Frame();
    };
    press(SDLK_u, 0);
    EXPECT_EQ(undos, 1);
    press(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(undos, 2);
    press(SDLK_z, 0);
    EXPECT_EQ(undos, 2) << "a plain Z is no undo";
    press(SDLK_ESCAPE, 0);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(undos, 2);
}

TEST_F(DesktopSessionTest, LosingFocusPausesTheApplicationAndRegainingItResumes) {
    std::vector<bool> seen;
    engine::Application::Current().AddPauseListener([&](bool p) { seen.push_back(p); });
    auto window = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = session->GetWindow().Id();
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    // `true` lets the loss of focus pause the application; the test after this one pumps the same
    // event with `false` and it plays on.
    session->PumpEvents(true);
    EXPECT_TRUE(engine::Application::Current().Paused());
    window(SDL_WINDOWEVENT_MINIMIZED);
    // Focus is back but the window is still minimised. Either one alone keeps the application
    // paused, so it resumes only once the window is restored as well.
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    session->PumpEvents(true);
    EXPECT_TRUE(engine::Application::Current().Paused()) << "still minimised";
    window(SDL_WINDOWEVENT_RESTORED);
    session->PumpEvents(true);
    EXPECT_FALSE(engine::Application::Current().Paused());
    // Listeners hear changes, not events: four window events lead to one pause and one resume.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(DesktopSessionTest, AScriptsWindowPlaysOnWhenItLosesFocus) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = session->GetWindow().Id();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    session->PumpEvents(false);
    EXPECT_FALSE(engine::Application::Current().Paused());
}

TEST_F(DesktopSessionTest, ResizingAndExtremeShapesKeepTheBoardCentreInView) {
    TopDownCamera(false);
    Box({0, 0, 0}, Color(1, 0, 0, 1));
    for (auto [w, h] : {std::pair{300, 900}, std::pair{900, 300}, std::pair{540, 960}, std::pair{64, 64}}) {
        session->GetWindow().SetSize(w, h);
        // The resize has to be pumped before the frame, so that the engine's screen and the
        // picture take the new size together.
        session->PumpEvents(false);
        Frame();
        // Asks for the size the window really got, since a window system may not grant the one
        // requested, above all at the extremes.
        int dw = session->GetWindow().DrawableWidth(), dh = session->GetWindow().DrawableHeight();
        EXPECT_EQ(engine::Screen::Width(), dw);
        EXPECT_EQ(engine::Screen::Height(), dh);
        EXPECT_EQ(session->Rendering().Captured().width, dw);
        EXPECT_TRUE(Red(At(dw / 2, dh / 2))) << w << "x" << h;
    }
}

TEST_F(DesktopSessionTest, AScreenshotOnDiskIsThePictureTopRowFirst) {
    TopDownCamera();
    // The band spans z from 3 to 4, which is the top 120 pixel rows. In a file written upside down
    // the two colour checks below would find each other's colour.
    Box({0, 0, 3.5f}, Color(1, 0, 0, 1), {10, 0.1f, 1});  // a red band along the top of the view
    Frame();
    const testing_support::ScratchFolder folder;
    const std::string path = folder.File("shot.png");
    std::string error;
    ASSERT_TRUE(session->SaveScreenshot(path, &error)) << error;
    int w = 0, h = 0, n = 0;
    // The 4 asks for four channels whatever the file holds, so the index in `pixel` can count on
    // four bytes a pixel; `n` receives the file's own number.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    auto pixel = [&](int x, int y) {  // y from the top, as in the file
        unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
        return Rgba{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(Red(pixel(270, 30)));
    EXPECT_TRUE(Blue(pixel(270, 930)));
    EXPECT_EQ(px[3], 255);
    stbi_image_free(px);
    std::remove(path.c_str());
}

TEST_F(DesktopSessionTest, AScriptRunsFramesTapsAndScreenshotsInTheWindow) {
    engine::Canvas* canvas = Canvas();
    auto* image = Rect("Play", canvas, {0, 0}, {300, 120})->gameObject()->AddComponent<engine::Image>();
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = image;
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    const testing_support::ScratchFolder folder;
    const std::string path = folder.File("script.png");
    // The comment line costs neither a frame nor an error, and "bogus" is counted while the script
    // goes on. "quit" ends it before the last hundred frames.
    ScriptInterpreter script({"frames 3", "# a comment", "click Play", "press 270 480", "frames 1",
                              "release 270 480", "frames 1", "seconds 1", "screenshot " + path, "bogus",
                              "quit", "frames 100"});
    int status = session->Run(script);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(clicks, 2);
    // Three frames, two for the click, one after the press, one after the release and 60 for the
    // second: 67. The screenshot adds none of its own.
    EXPECT_EQ(World().time.frameCount, 3 + 2 + 1 + 1 + 60);
    EXPECT_EQ(script.Errors(), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::remove(path.c_str());
}

// A script's `key` lines are the window's own key events: Tab walks the buttons (Shift+Tab back),
// Enter and Space tap the focused one, Escape taps the way out, and a name SDL does not know is
// an error.
TEST_F(DesktopSessionTest, AScriptsKeysWalkAndPressTheFocus) {
    engine::Canvas* canvas = Canvas();
    // Sized once and never grown, because the listeners keep pointers to its elements.
    std::vector<int> clicks(3, 0);
    const char* names[] = {"Top", "Middle", "Bottom"};
    for (int i = 0; i < 3; ++i) {
        auto* image = Rect(names[i], canvas, {0, 600.0f - 600.0f * static_cast<float>(i)}, {300, 120})
                          ->gameObject()
                          ->AddComponent<engine::Image>();
        auto* button = image->gameObject()->AddComponent<engine::Button>();
        button->targetGraphic = image;
        button->answersEscape = i == 2;
        int* c = &clicks[static_cast<std::size_t>(i)];
        button->onClick.AddListener([c] { ++*c; });
    }
    // From no focus the first Tab lands on Top and the second on Middle, which Return taps.
    // Shift+Tab goes back to Top for Space, and Escape goes to Bottom, the only one that answers
    // it. The frames between let one tap finish before the next key.
    ScriptInterpreter script({"frames 2", "key Tab", "key Tab", "frames 2", "key Return", "frames 4",
                              "key Shift+Tab", "frames 2", "key Space", "frames 4", "key Escape", "frames 4",
                              "key Sideways"});
    session->Run(script);
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 1})) << "Middle by Enter, Top by Space, Bottom by Escape";
    EXPECT_EQ(script.Errors(), 1);
    EXPECT_EQ(engine::UISystem::Of(World())->Focused(), nullptr)
        << "Escape's tap on another button took the focus off Top, as any tap elsewhere does";
}

}  // namespace
}  // namespace crease::app
