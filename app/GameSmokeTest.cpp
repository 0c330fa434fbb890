// The whole game in a window, as a player sees it: it starts on the start screen, a scripted swipe
// folds the one-fold level and the pixels show it; and the program itself, run as a player or a
// script would run it. The pictures are left in the build folder for a person to look at:
// smoke-start.png, smoke-mid-fold.png, smoke-complete.png.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/DesktopSession.h"
#include "app/ScriptInterpreter.h"
#include "board/BoardCursor.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "flow/ScoreManager.h"
#include "tests/ScratchFolder.h"

namespace crease::app {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const char* name) {
    return std::string(CREASE_SOURCE_DIR) + "/app/testdata/" + name;
}

// Where the pictures go: the build folder when the test command runs this, else a temporary one.
std::string OutputFolder() {
    if (const char* dir = std::getenv("CREASE_BIN_DIR")) return dir;
    return fs::temp_directory_path().string();
}

// A folder of this run's own for the files the tests make; it goes when the tests end.
const testing_support::ScratchFolder& Scratch() {
    static const testing_support::ScratchFolder folder;
    return folder;
}

struct Colour {
    float r, g, b;
};

// The same colour lit a little more or less: the same direction in colour space.
bool SameHue(Colour pixel, engine::Color material) {
    float dot = pixel.r * material.r + pixel.g * material.g + pixel.b * material.b;
    float a = std::sqrt(pixel.r * pixel.r + pixel.g * pixel.g + pixel.b * pixel.b);
    float b = std::sqrt(material.r * material.r + material.g * material.g + material.b * material.b);
    return a > 0.05f && b > 0.05f && dot / (a * b) > 0.995f;
}

class GameSmokeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SessionOptions o;
        o.window.hidden = true;
        o.window.vsync = false;
        o.launch.levelFile = Fixture("pair.txt");
        // A fresh preference file for each test: every one starts as a first run.
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        o.launch.prefsPath = Scratch().File(std::string(test) + ".db");
        prefs = o.launch.prefsPath;
        std::string error;
        session = DesktopSession::Create(o, &error);
        ASSERT_NE(session, nullptr) << error;
    }
    void TearDown() override {
        session.reset();
        // Closed before its files go, or the store would write it again from memory.
        engine::PreferenceStore::Current().OpenInMemory();
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((prefs + suffix).c_str());
    }

    void Run(std::vector<std::string> lines) {
        ScriptInterpreter script(std::move(lines));
        script.WaitBeforeFirstCommand([this] { return session->World().ActiveSceneName() == "Game"; });
        session->Run(script);
        EXPECT_EQ(script.Errors(), 0);
    }
    std::vector<engine::GameObject*> Tiles() { return session->World().FindGameObjectsWithTag("Tile"); }
    // A key pressed and let go through the window's own events, then `frames` frames.
    void Key(SDL_Keycode sym, Uint16 mod, int frames) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.type = type;
            e.key.keysym.sym = sym;
            e.key.keysym.mod = mod;
            SDL_PushEvent(&e);
        }
        session->PumpEvents(false);
        for (int i = 0; i < frames; ++i) session->RunFrame(FrameStep::Tick(1.0f / 60.0f));
    }
    // The pixel over a tile's top face, a little off its centre (where its number is).
    Colour PixelOn(const engine::GameObject* tile, engine::Vec3 offset = {0.3f, 0.0f, 0.3f}) {
        engine::Vec3 p = tile->transform.Position() + offset;
        engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(p);
        const Picture& pic = session->Rendering().Captured();
        std::size_t i = (static_cast<std::size_t>(s.y) * pic.width + static_cast<std::size_t>(s.x)) * 4;
        return {pic.rgba[i] / 255.0f, pic.rgba[i + 1] / 255.0f, pic.rgba[i + 2] / 255.0f};
    }
    static engine::Color MaterialOf(const engine::GameObject* tile) {
        return tile->GetComponent<engine::MeshRenderer>()->sharedMaterial->color;
    }

    std::unique_ptr<DesktopSession> session;
    std::string prefs;
};

TEST_F(GameSmokeTest, AScriptedSwipeFoldsTheLevelAndThePixelsShowIt) {
    const std::string out = OutputFolder();
    Run({"frames 2", "screenshot " + out + "/smoke-consent.png", "click ConsentPlay", "frames 20",
         "screenshot " + out + "/smoke-start.png", "click Play", "frames 20"});
    ASSERT_NE(engine::Camera::Main(), nullptr);
    std::vector<engine::GameObject*> before = Tiles();
    ASSERT_EQ(before.size(), 2u);
    session->SaveScreenshot(out + "/smoke-board.png", nullptr);
    for (const engine::GameObject* t : before) EXPECT_TRUE(SameHue(PixelOn(t), MaterialOf(t))) << t->name;
    const engine::Color twos = MaterialOf(before[0]);  // the folded tiles are gone afterwards

    // Fold the left tile onto the right one, and look half-way through.
    engine::Vec3 left = before[0]->transform.Position();
    engine::Vec3 right = before[1]->transform.Position();
    if (left.x > right.x) std::swap(left, right);
    std::ostringstream swipe;
    swipe << "swipe " << left.x << " " << left.z << " Right";
    Run({swipe.str(), "frames 8", "screenshot " + out + "/smoke-mid-fold.png", "frames 40",
         "screenshot " + out + "/smoke-complete.png"});

    std::vector<engine::GameObject*> after = Tiles();
    ASSERT_EQ(after.size(), 1u) << "the two tiles became one";
    EXPECT_NEAR(after[0]->transform.Position().x, right.x, 1e-4);
    engine::Color merged = MaterialOf(after[0]);
    EXPECT_NE(merged, twos) << "the merged tile takes the next number's colour";
    // Over the won board the confetti flies and the praise shows: most of the tile's corners, not
    // every one, show through them.
    int showing = 0;
    for (engine::Vec3 corner :
         {engine::Vec3{0.3f, 0.0f, 0.3f}, engine::Vec3{-0.3f, 0.0f, 0.3f}, engine::Vec3{0.3f, 0.0f, -0.3f},
          engine::Vec3{-0.3f, 0.0f, -0.3f}, engine::Vec3{0.35f, 0.0f, 0.0f}})
        if (SameHue(PixelOn(after[0], corner), merged)) ++showing;
    EXPECT_GE(showing, 3);
    for (const char* name : {"smoke-start.png", "smoke-mid-fold.png", "smoke-complete.png"})
        EXPECT_TRUE(fs::exists(out + "/" + name)) << name;
}

// A whole level played from the keyboard through the window's own key events and the real input
// path: an arrow shows the cursor, Shift+arrow folds under it, Space then an arrow folds too.
TEST_F(GameSmokeTest, TheKeyboardPlaysAWholeLevel) {
    session.reset();
    SessionOptions o;
    o.window.hidden = true;
    o.window.vsync = false;
    o.launch.levelFile = Fixture("square.txt");
    o.launch.prefsPath = prefs;
    std::string error;
    session = DesktopSession::Create(o, &error);
    ASSERT_NE(session, nullptr) << error;
    Run({"click ConsentPlay", "frames 20", "click Play", "frames 20"});
    ASSERT_EQ(Tiles().size(), 4u);
    auto press = [&](SDL_Keycode sym, Uint16 mod) { Key(sym, mod, 40); };
    press(SDLK_LEFT, 0);  // shows the cursor
    auto* cursor = session->World().FindObjectOfType<BoardCursor>();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->Visible());
    press(SDLK_LEFT, 0);
    press(SDLK_UP, 0);
    engine::Vec3 at;
    ASSERT_TRUE(cursor->Target(at));
    EXPECT_EQ(at, engine::Vec3(-0.5f, 0, 0.5f)) << "moved to the top left tile";
    EXPECT_EQ(Tiles().size(), 4u) << "moving the cursor folds nothing";
    press(SDLK_RIGHT, KMOD_LSHIFT);
    EXPECT_EQ(Tiles().size(), 2u) << "Shift+Right folds the left column over";
    press(SDLK_SPACE, 0);
    press(SDLK_DOWN, 0);
    EXPECT_EQ(Tiles().size(), 1u) << "Space then Down folds the 4s";
    for (int i = 0; i < 120; ++i) session->RunFrame(FrameStep::Tick(1.0f / 60.0f));
    EXPECT_EQ(ScoreManager::Level, 2) << "the level is won";
}

// Tab, Enter, Space and Escape through the window's own key events: the focus walks the screen
// on top in reading order, a dialog keeps it to itself, a press acts as a tap, and Escape closes
// the dialogs one at a time.
TEST_F(GameSmokeTest, TheKeyboardWalksAndPressesTheButtonsAndEscapeClosesDialogs) {
    auto key = [&](SDL_Keycode sym, Uint16 mod = 0, int frames = 30) { Key(sym, mod, frames); };
    engine::UISystem* ui = engine::UISystem::Of(session->World());
    ASSERT_NE(ui, nullptr);
    auto focused = [&]() -> std::string {
        const engine::Selectable* s = ui->Focused();
        return s ? s->gameObject()->name : "none";
    };
    auto walk = [&](int count, Uint16 mod = 0) {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            key(SDLK_TAB, mod, 2);
            seen.push_back(focused());
        }
        return seen;
    };
    auto open = [&](const char* name) {
        engine::GameObject* o = session->World().Find(name);
        return o && o->ActiveInHierarchy() && !o->IsDestroying();
    };
    // The consent card comes up over the first frames.
    for (int i = 0; i < 30; ++i) session->RunFrame(FrameStep::Tick(1.0f / 60.0f));

    // The first run's consent card: its own three, wrapping both ways.
    EXPECT_EQ(walk(4), (std::vector<std::string>{"Consent", "Adult", "ConsentPlay", "Consent"}));
    EXPECT_EQ(walk(2, KMOD_LSHIFT), (std::vector<std::string>{"ConsentPlay", "Adult"}));
    key(SDLK_ESCAPE);
    EXPECT_TRUE(open("Consent Screen")) << "the first run's question has to be answered";
    key(SDLK_TAB, 0, 2);
    ASSERT_EQ(focused(), "ConsentPlay");
    key(SDLK_RETURN, 0, 40);
    EXPECT_FALSE(open("Consent Screen")) << "Enter pressed Play";
    EXPECT_EQ(focused(), "none") << "the focus went with the card";

    // The start screen under the HUD, top to bottom and left to right.
    const std::vector<std::string> start = {"Settings",    "Store",   "Runner", "Play",
                                            "LevelSelect", "Restart", "Undo",   "Hint"};
    std::vector<std::string> seen = walk(static_cast<int>(start.size()) + 1);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.end() - 1), start);
    EXPECT_EQ(seen.back(), start.front()) << "wraps";
    const std::string out = OutputFolder();
    while (focused() != "Play") key(SDLK_TAB, 0, 2);
    session->SaveScreenshot(out + "/focus-start.png", nullptr);

    // Space presses the focused Settings; the menu opens and covers what was focused.
    while (focused() != "Settings") key(SDLK_TAB, 0, 2);
    key(SDLK_SPACE, 0, 40);
    ASSERT_TRUE(open("Settings Menu(Clone)") || open("Settings Menu"));
    EXPECT_EQ(focused(), "none");
    const std::vector<std::string> settings = {"Sound",    "Vibrate",   "Reduce Motion", "Rate",   "Privacy",
                                               "Facebook", "Instagram", "Reset",         "Levels", "Close"};
    seen = walk(static_cast<int>(settings.size()) + 1);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.end() - 1), settings);
    EXPECT_EQ(seen.back(), "Sound");
    const int sound = engine::PreferenceStore::Current().GetInt("Sound", 1);
    key(SDLK_SPACE, 0, 10);
    EXPECT_NE(engine::PreferenceStore::Current().GetInt("Sound", 1), sound)
        << "Space flipped the focused toggle";
    EXPECT_EQ(focused(), "Sound") << "a toggle keeps the focus";
    session->SaveScreenshot(out + "/focus-settings.png", nullptr);

    // Two dialogs: the erase question over the settings. Escape closes the top one, then the next.
    while (focused() != "Reset") key(SDLK_TAB, 0, 2);
    key(SDLK_RETURN, 0, 20);
    ASSERT_TRUE(open("ResetQuestion"));
    EXPECT_EQ(walk(3), (std::vector<std::string>{"Cancel", "Confirm", "Cancel"}));
    key(SDLK_ESCAPE, 0, 20);
    EXPECT_FALSE(open("ResetQuestion"));
    EXPECT_EQ(focused(), "none");
    EXPECT_EQ(engine::PreferenceStore::Current().GetInt("Sound", 1), 1 - sound) << "nothing was erased";
    key(SDLK_ESCAPE, 0, 60);
    EXPECT_FALSE(open("Settings Menu(Clone)") || open("Settings Menu"));
    key(SDLK_ESCAPE, 0, 40);
    EXPECT_TRUE(open("Settings Menu(Clone)") || open("Settings Menu"))
        << "with no dialog open, Escape opens the settings";

    // An arrow hands Space back to the board.
    key(SDLK_ESCAPE, 0, 60);
    key(SDLK_TAB, 0, 2);
    ASSERT_NE(focused(), "none");
    key(SDLK_LEFT, 0, 4);
    EXPECT_EQ(focused(), "none");

    // On a landscape screen the order follows the new layout.
    session->GetWindow().SetSize(960, 540);
    for (int i = 0; i < 10; ++i) session->RunFrame(FrameStep::Tick(1.0f / 60.0f));
    while (focused() != "Play") key(SDLK_TAB, 0, 2);
    session->SaveScreenshot(out + "/focus-landscape.png", nullptr);
}

TEST_F(GameSmokeTest, TheLevelTextIsDrawn) {
    Run({"click Play", "frames 5"});
    engine::Text* level = nullptr;
    for (engine::Text* t : session->World().FindObjectsOfType<engine::Text>())
        if (t->text.rfind("level", 0) == 0) level = t;
    ASSERT_NE(level, nullptr) << "no text shows the level";
    // The text's own pixels: what changes in its rectangle when it is hidden.
    engine::Rect r = level->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    session->RunFrame(FrameStep::Tick(1.0f / 60.0f, true));
    Picture shown = session->Rendering().Captured();
    level->SetEnabled(false);
    session->RunFrame(FrameStep::Tick(1.0f / 60.0f, true));
    const Picture& hidden = session->Rendering().Captured();
    int changed = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * shown.width + x) * 4;
            changed += shown.rgba[i] != hidden.rgba[i] || shown.rgba[i + 1] != hidden.rgba[i + 1];
        }
    EXPECT_GT(changed, 200);
}

TEST_F(GameSmokeTest, ResizingDuringAFoldAndMinimisingDuringTheWinBreakNothing) {
    Run({"click Play", "frames 20", "swipe -0.5 0 Right", "frames 5"});
    session->GetWindow().SetSize(300, 900);  // 1:3, in the middle of the fold
    Run({"frames 10"});
    session->GetWindow().SetSize(900, 300);  // 3:1
    Run({"frames 10"});
    // Minimised while the level-complete sequence plays: paused, nothing drawn, nothing broken.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = session->GetWindow().Id();
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    session->PumpEvents(true);
    EXPECT_TRUE(session->Paused());
    for (int i = 0; i < 30; ++i) session->RunFrame(FrameStep::Tick(1.0f / 60.0f));
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    session->PumpEvents(true);
    EXPECT_FALSE(session->Paused());
    session->GetWindow().SetSize(540, 960);
    Run({"frames 30"});
    std::vector<engine::GameObject*> tiles = Tiles();
    ASSERT_FALSE(tiles.empty());
    engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(tiles[0]->transform.Position());
    EXPECT_GE(s.x, 0);
    EXPECT_LE(s.x, session->GetWindow().DrawableWidth());
    EXPECT_GE(s.y, 0);
    EXPECT_LE(s.y, session->GetWindow().DrawableHeight());
}

// The program as a player or a script starts it.
class CreaseProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* dir = std::getenv("CREASE_BIN_DIR");
        if (!dir) GTEST_SKIP() << "CREASE_BIN_DIR names the folder with the crease program";
        program = std::string(dir) + "/crease";
        if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    }
    // Runs `env program args < input`, keeping its output; returns the exit status.
    int Run(const std::string& env, const std::string& args, const std::string& input = "") {
        const std::string base = Scratch().File("run");
        std::ofstream(base + ".in") << input;
        std::string cmd = env + " '" + program + "' " + args + " < '" + base + ".in' > '" + base +
                          ".out' 2> '" + base + ".err'";
        int status = std::system(cmd.c_str());
        auto slurp = [](const std::string& path) {
            std::ifstream in(path);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        };
        out = slurp(base + ".out");
        err = slurp(base + ".err");
        for (const char* s : {".in", ".out", ".err"}) std::remove((base + s).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string program, out, err;
};

TEST_F(CreaseProgram, WithoutAGraphicsContextItSaysSoAndExitsWithTwo) {
    const std::string never = Scratch().File("never.png");
    EXPECT_EQ(Run("SDL_VIDEODRIVER=dummy", "--screenshot '" + never + "'"), 2);
    EXPECT_NE(err.find("no usable OpenGL context"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(never));
}

// With no display and no driver named, SDL would try each of its drivers in turn (the Wayland one
// complaining that "XDG_RUNTIME_DIR is invalid"): a run that needs no one to look draws offscreen
// and says so in one line; a player's run says there is no display.
TEST_F(CreaseProgram, WithoutADisplayItDrawsOffscreenOrSaysThereIsNone) {
    const std::string env = "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy";
    const std::string shot = Scratch().File("no-display.png");
    EXPECT_EQ(Run(env, "--hidden --prefs '" + Scratch().File("no-display.db") + "' --level-file '" +
                           Fixture("pair.txt") + "' --screenshot '" + shot + "'"),
              0)
        << err;
    EXPECT_TRUE(fs::exists(shot)) << err;
    EXPECT_NE(err.find("crease: no display found; drawing with SDL's offscreen driver\n"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;

    EXPECT_EQ(Run(env, "--prefs '" + Scratch().File("no-display-play.db") + "'"), 2);
    EXPECT_NE(err.find("crease: no display found"), std::string::npos) << err;
    EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
}

TEST_F(CreaseProgram, BadOptionsExitWithOneAndTheUsage) {
    EXPECT_EQ(Run("", "--no-such-option"), 1);
    EXPECT_NE(err.find("--no-such-option"), std::string::npos);
    EXPECT_NE(err.find("usage:"), std::string::npos);
}

TEST_F(CreaseProgram, AScreenshotRunWritesAPortraitPng) {
    const std::string base = Scratch().File("program");
    std::string path = base + ".png";
    // A preference file of its own: a test never touches the player's saves.
    EXPECT_EQ(Run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                  "--hidden --prefs '" + base + ".db' --level-file '" + Fixture("pair.txt") +
                      "' --screenshot '" + path + "' --frames 3"),
              0)
        << err;
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &n)) << err;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    for (const char* suffix : {".png", ".db", ".db-wal", ".db-shm"}) std::remove((base + suffix).c_str());
}

TEST_F(CreaseProgram, HeadlessRunsNeedNoDisplayAndNoSoundDevice) {
    // Drivers that do not exist: a headless run that started SDL video or sound would fail or warn.
    EXPECT_EQ(Run("SDL_VIDEODRIVER=no-such-video SDL_AUDIODRIVER=no-such-sound DISPLAY=",
                  "--headless --level-file '" + Fixture("pair.txt") + "'",
                  "swipe -0.5 0 Right\nsettle\ndump board\n"),
              0)
        << err;
    EXPECT_EQ(out, "board 1: 0.5,0=4\n");
    EXPECT_EQ(err.find("audio"), std::string::npos) << err;
}

}  // namespace
}  // namespace crease::app
