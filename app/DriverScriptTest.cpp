// Driver scripts in the window: the interpreter hands every line but `screenshot` to the game's
// driver session, whose frames are the host's; a script plays in the window exactly as headless
// (the same dump lines), its screenshots are of the frame the window showed, closing the window
// ends it; and `crease --script FILE` itself, with the driver's options and output rules.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/CommandLine.h"
#include "app/DesktopSession.h"
#include "app/ScriptInterpreter.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Runtime.h"
#include "flow/GameApp.h"
#include "tests/ScratchFolder.h"
#include "tools/lib/DriverSession.h"
#include "tools/lib/HeadlessDriver.h"

namespace crease::app {
namespace {

namespace fs = std::filesystem;

// Starts from the source folder set at build time, so the tests find their data whatever folder
// they are run from.
std::string Fixture(const char* name) {
    return std::string(CREASE_SOURCE_DIR) + "/app/testdata/" + name;
}

// A file name of this test, in a folder of this run's own that goes, with whatever the game put
// beside the file (its lock, the analytics record), when the tests end.
std::string TempName(const std::string& what) {
    // Made at the first call and shared by all tests in the program, so the test's name keeps
    // their files apart. There is a current test only while one is running, so this must not be
    // called from a global initialiser.
    static const crease::testing_support::ScratchFolder folder;
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return folder.File(std::string(test) + what);
}

// Plays a script with no window, through string streams, and returns what it printed. A nonzero
// exit marks the test failed and shows the driver's errors, but the output is still returned for
// comparison.
std::string Headless(const std::string& script, std::vector<std::string> args) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(crease::RunHeadless(args, in, out, err), 0) << err.str();
    return out.str();
}

TEST(ScriptCommandLine, TakesTheDriversOptionsInBothForms) {
    std::string error;
    // The two calls split the options between them: `--script` and `--size` or `--seed` appear
    // once with a space and once with an equals sign.
    auto c =
        ParseCommandLine({"--script", "s.txt", "--seed=7", "--prefs=p.db", "--level-file=l.txt"}, &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->script, "s.txt");
    EXPECT_EQ(c->seed, 7u);
    EXPECT_EQ(c->prefsPath, "p.db");
    EXPECT_EQ(c->levelFile, "l.txt");
    auto d = ParseCommandLine({"--script=s.txt", "--seed", "4294967295", "--size=300x600"}, &error);
    ASSERT_TRUE(d) << error;
    // The largest value 32 bits can hold; one more is among the refused values below, as are a
    // negative seed, empty values and a value given to the plain switch `--hidden`.
    EXPECT_EQ(d->seed, 4294967295u);
    EXPECT_EQ(d->width, 300);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--prefs="}, {"--seed=-1"}, {"--seed=4294967296"}, {"--hidden=yes"}, {"--level-file="}}) {
        EXPECT_FALSE(ParseCommandLine(bad, &error)) << bad[0];
        // The message must name the option at fault: "--seed=-1" is cut at the equals sign and
        // "--seed" is looked for.
        EXPECT_NE(error.find(bad[0].substr(0, bad[0].find('='))), std::string::npos) << error;
    }
}

// A host without a window, with the game launched headless into its runtime (preferences in
// memory); it records which frames kept their picture and when screenshots were taken.
class GameHost : public FrameHost {
  public:
    // The order matters: the application and the in-memory preferences are in place before the
    // game launches, so the launch neither needs a window nor picks up saves from disk. `runtime`
    // is a member, so it already exists when this body runs.
    GameHost() {
        engine::Log::SetEcho(false);
        engine::Application::SetCurrent(
            std::make_unique<engine::Application>(std::make_unique<engine::HeadlessPlatform>()));
        engine::PreferenceStore::Current().OpenInMemory();
        crease::LaunchOptions launch;
        launch.levelFile = Fixture("pair.txt");
        launch.headless = true;
        crease::LaunchGame(runtime.world(), launch);
    }
    // The body of a destructor runs before the members go, so the runtime and its world are still
    // there while the application is taken down.
    ~GameHost() override {
        engine::Application::ResetCurrent();
        engine::Log::SetEcho(true);
    }
    engine::World& World() override { return runtime.world(); }
    bool SaveScreenshot(const std::string& path, std::string*) override {
        shots.push_back(path);
        // Notes whether the newest frame kept its picture, which is what a real window would need
        // to save. The test for empty comes first, as `back` on an empty vector is undefined.
        lastFrameCapturedAtShot.push_back(!captures.empty() && captures.back());
        return true;
    }
    void RunFrame(const FrameStep& step) override {
        // One entry is added for each frame, so the length of `captures` is also the frame count.
        // A frame is kept if its step asks for it or if the installed condition says so at that
        // moment.
        captures.push_back(step.capture || (captureWhen && captureWhen()));
        runtime.Tick(step.deltaSeconds);
    }
    // Stands in for a user closing the window once that many frames have run; a negative number
    // means it is never closed.
    bool QuitRequested() const override { return closeAfterFrames >= 0 && Frames() >= closeAfterFrames; }
    // An empty function takes the condition away again, and then only a step's own flag keeps a
    // picture.
    void CaptureFrames(std::function<bool()> when) override { captureWhen = std::move(when); }
    int Frames() const { return static_cast<int>(captures.size()); }

    engine::Runtime runtime;
    std::vector<bool> captures;
    std::vector<std::string> shots;
    std::vector<bool> lastFrameCapturedAtShot;
    std::function<bool()> captureWhen;
    int closeAfterFrames = -1;
};

TEST(ScriptWithASession, EveryLineButScreenshotsGoesToTheSessionAndItsFramesToTheHost) {
    GameHost host;
    std::ostringstream out, err;
    // `HostFrameRunner` sends the driver's frames through `host.RunFrame`, so the host can count
    // and capture them although the driver decides when they run.
    crease::DriverSession driver(host.runtime, HostFrameRunner(host), out, err);
    ScriptInterpreter script({"dump board", "swipe -0.5 0 Right", "settle", "screenshot a.png", "dump board",
                              "dump state", "fold", "screenshot", "quit", "dump board"},
                             driver);
    // The whole script runs within one decision of the loop, every frame through the host.
    FrameStep step = script.Next(host, 0);
    // The loop is told to stop at once: "quit" was reached within this one call, and the "dump
    // board" after it printed nothing.
    EXPECT_EQ(step.kind, FrameStep::Kind::Quit);
    EXPECT_EQ(out.str(),
              "board 2: -0.5,0=2 0.5,0=2\nboard 1: 0.5,0=4\n"
              "state level=1 coins=0 swipes=1 history=2 folding=0 folds=1 par=0 stars=0 skin=classic "
              "mode=puzzle\n");
    // The world's own count equals the host's, so no frame was ticked behind the host's back.
    EXPECT_EQ(host.World().time.frameCount, host.Frames());
    ASSERT_EQ(host.shots, std::vector<std::string>{"a.png"});
    EXPECT_TRUE(host.lastFrameCapturedAtShot[0]) << "the picture is of the frame the window showed";
    EXPECT_NE(err.str().find("error: line 7: unknown command \"fold\""), std::string::npos) << err.str();
    EXPECT_EQ(script.Errors(), 2);  // "fold" (the session's) and the screenshot without a file
}

TEST(ScriptWithASession, OnlyTheCommandBeforeAScreenshotKeepsItsPictures) {
    GameHost host;
    std::ostringstream out, err;
    crease::DriverSession driver(host.runtime, HostFrameRunner(host), out, err);
    // The comment and the blank line between "frames 2" and its screenshot do not part them, while
    // "frames 3" and "frames 4" have another command after them and keep nothing.
    ScriptInterpreter script({"frames 3", "frames 2", "# a comment", "", "screenshot b.png", "frames 4",
                              "swipe-screen 10 10 50 0", "screenshot c.png", "settle", "screenshot d.png"},
                             driver);
    script.Next(host, 0);
    // Of each command right before a screenshot, only the frames that may be its last: the last of
    // `frames 2`, the lift of the swipe; settle's length is unknown, so each of its frames (none
    // here: nothing is busy).
    const int shown = 3 + 2 + 4 + engine::Runtime::SwipeFrames;
    // Guards the subtraction below: with fewer frames, `end() - shown` would point before the
    // start of the vector.
    ASSERT_GE(host.Frames(), shown);
    const std::vector<bool> last(host.captures.end() - shown, host.captures.end());
    // Thirteen frames in order: three, two with the last kept, four, then the swipe's four with
    // the last kept.
    EXPECT_EQ(last, (std::vector<bool>{false, false, false, false, true, false, false, false, false, false,
                                       false, false, true}));
    for (int i = 0; i + shown < host.Frames(); ++i) EXPECT_FALSE(host.captures[i]) << "warm-up " << i;
    EXPECT_EQ(host.shots, (std::vector<std::string>{"b.png", "c.png", "d.png"}));
    // "settle" ran no frames, so d.png is taken of the same kept frame as c.png, the last of the
    // swipe.
    EXPECT_EQ(host.lastFrameCapturedAtShot, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(host.captureWhen) << "nothing is kept after the script";
}

TEST(ScriptWithASession, ClosingTheWindowEndsTheScriptInTheMiddleOfACommand) {
    GameHost host;
    std::ostringstream out, err;
    crease::DriverSession driver(host.runtime, HostFrameRunner(host), out, err);
    // The host counts its frames from the start, not from the script's first command, so the
    // script gets what is left of the 40.
    host.closeAfterFrames = 40;
    ScriptInterpreter script({"frames 100000", "dump board"}, driver);
    EXPECT_EQ(script.Next(host, 0).kind, FrameStep::Kind::Quit);
    // Exactly 40 shows that the request to close is looked at before each frame and not only
    // between commands. The empty output shows that the next line was not run.
    EXPECT_EQ(host.Frames(), 40);
    EXPECT_EQ(out.str(), "");
}

// The real window on Mesa's software renderer.
class WindowScript : public ::testing::Test {
  protected:
    // Called by the test rather than from `SetUp`, because the headless run must be over before
    // the window's platform is installed.
    void OpenWindow() {
        SessionOptions o;
        o.window.hidden = true;
        o.window.vsync = false;
        o.launch.levelFile = Fixture("pair.txt");
        o.launch.prefsPath = prefs = TempName(".db");
        std::string error;
        session = DesktopSession::Create(o, &error);
        ASSERT_NE(session, nullptr) << error;
    }
    // The session closes first, then the store is moved to memory so that it lets go of the file,
    // and only then is the file deleted, together with the two side files SQLite keeps for its
    // write-ahead log.
    void TearDown() override {
        session.reset();
        engine::PreferenceStore::Current().OpenInMemory();
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((prefs + suffix).c_str());
    }
    std::unique_ptr<DesktopSession> session;
    std::string prefs;
};

TEST_F(WindowScript, PlaysAsHeadlessAndWritesTheScreenshot) {
    const std::string script =
        "dump board\nswipe -0.5 0 Right\ndump state\nsettle\ndump board\ndump state\nclick Play\nframes 10\n";
    // Headless first: it installs a platform of its own and takes it away again.
    const std::string headless = Headless(script, {"--level-file", Fixture("pair.txt")});
    OpenWindow();
    // The `ASSERT` inside `OpenWindow` leaves only that function, so the test has to check again
    // before it uses the session.
    ASSERT_NE(session, nullptr);

    const std::string png = TempName(".png");
    // With any earlier picture gone, a file found later must have been written by this run.
    std::remove(png.c_str());
    std::ostringstream out, err;
    crease::DriverSession driver(session->Runtime(), HostFrameRunner(*session), out, err);
    // Only the window gets the screenshot line, and that prints nothing to `out`, so the two
    // outputs can still be compared as they are.
    std::istringstream lines(script + "screenshot " + png + "\n");
    ScriptInterpreter interpreter(lines, driver);
    EXPECT_EQ(session->Run(interpreter), 0);

    // The first state line falls in the middle of the fold: folding is 1 and the swipe is not yet
    // counted. After "settle" the fold is done, and swipes and history have each gone up by one.
    EXPECT_EQ(
        out.str(),
        "board 2: -0.5,0=2 0.5,0=2\n"
        "state level=1 coins=0 swipes=0 history=1 folding=1 folds=0 par=0 stars=0 skin=classic mode=puzzle\n"
        "board 1: 0.5,0=4\n"
        "state level=1 coins=0 swipes=1 history=2 folding=0 folds=1 par=0 stars=0 skin=classic "
        "mode=puzzle\n");
    EXPECT_EQ(out.str(), headless);
    EXPECT_EQ(interpreter.Errors(), 0) << err.str();
    int w = 0, h = 0, n = 0;
    // Reads just the picture's header, which is enough for its size and leaves no pixels to free.
    ASSERT_TRUE(stbi_info(png.c_str(), &w, &h, &n)) << png;
    EXPECT_EQ(w, session->GetWindow().DrawableWidth());
    EXPECT_EQ(h, session->GetWindow().DrawableHeight());
    std::remove(png.c_str());
}

// `crease --script FILE` as a person runs it.
class ScriptProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in `SetUp` also skips the test's body, so where the program is not built these
        // tests are reported as skipped, not failed.
        const char* dir = std::getenv("CREASE_BIN_DIR");
        if (!dir) GTEST_SKIP() << "CREASE_BIN_DIR names the folder with the crease program";
        program = std::string(dir) + "/crease";
        if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    }
    // Runs the program through the shell and leaves what it printed in `out` and `err`. Returns
    // its exit code, or -1 if a signal ended it. `env` and `args` go into the command as they are,
    // so a caller must quote the paths in them.
    int Run(const std::string& env, const std::string& args, const std::string& script) {
        const std::string base = TempName("");
        // The stream is a temporary that ends with this statement, which writes and closes the
        // file before the program opens it.
        std::ofstream(base + ".script") << script;
        // The offscreen and dummy drivers let it run without a display or a sound card. `env`
        // comes after them, so a test could set others, and the empty input keeps the program from
        // waiting on the terminal.
        const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " '" + program +
                                "' --hidden --script '" + base + ".script' " + args + " > '" + base +
                                ".out' 2> '" + base + ".err' < /dev/null";
        const int status = std::system(cmd.c_str());
        auto slurp = [](const std::string& path) {
            std::ifstream in(path);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        };
        out = slurp(base + ".out");
        err = slurp(base + ".err");
        for (const char* s : {".script", ".out", ".err"}) std::remove((base + s).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string program, out, err;
};

TEST_F(ScriptProgram, RunsTheDriversCommandsWithItsOptionsAndOutputRules) {
    const std::string png = TempName(".png");
    const std::string prefs = TempName(".db");
    std::remove(png.c_str());
    const std::string script =
        "swipe 0.5 0 Left\nsettle\ndump board\nteleport 3\ndump state\nscreenshot " + png + "\ndump prefs\n";
    // An unknown command is reported but does not stop the script or change the exit code, so 0 is
    // expected in spite of "teleport".
    ASSERT_EQ(Run("", "--seed 9 --prefs '" + prefs + "' --level-file '" + Fixture("pair.txt") + "'", script),
              0)
        << err;
    // `rfind` from position 0 can match only at the start, so this says the output begins with
    // these lines; the preferences that follow are not spelled out.
    EXPECT_EQ(out.rfind("board 1: -0.5,0=4\nstate level=1 coins=0 swipes=1 history=2 folding=0 folds=1 par=0 "
                        "stars=0 skin=classic mode=puzzle\npref ",
                        0),
              0u)
        << out;
    EXPECT_NE(err.find("error: line 4: unknown command \"teleport\""), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(png));
    // The run's saves are in the file it was given, there for the next run.
    engine::PreferenceStore stored(prefs);
    EXPECT_TRUE(stored.HasKey("First Time"));
    for (const std::string& f : {png, prefs, prefs + "-wal", prefs + "-shm"}) std::remove(f.c_str());
}

TEST_F(ScriptProgram, WithoutPrefsItKeepsItsSavesToItselfAndLeavesNothing) {
    const fs::path tmp = TempName(".tmpdir");
    // Anything left in the folder by an earlier run would make the check for emptiness fail.
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    ASSERT_EQ(
        Run("TMPDIR='" + tmp.string() + "'", "--level-file '" + Fixture("pair.txt") + "'", "dump prefs\n"), 0)
        << err;
    // Shows that the run did save something, so the empty folder below means the saves were
    // cleared away and not that none were made.
    EXPECT_NE(out.find("pref \"First Time\" int 1"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary data folder is removed";
    fs::remove_all(tmp);
}

TEST_F(ScriptProgram, AScriptThatCannotBeReadIsAnUnusableOption) {
    // Goes to the shell directly, because `Run` writes the script it is given and here the file
    // must be absent.
    const int status = std::system(
        ("SDL_VIDEODRIVER=offscreen '" + program + "' --hidden --script /no/such/script.txt > /dev/null 2>&1")
            .c_str());
    // The exit code has a meaning only if the program ended by itself; a crash must not pass for a
    // refusal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace crease::app
