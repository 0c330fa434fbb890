// The driver session on a runtime it does not own: driven by an outside frame runner, a script
// prints exactly what RunHeadless prints for it, every frame of it goes through that runner, and a
// runner that stops (a closed window) ends the command and the run.
#include "tools/lib/DriverSession.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <sstream>

#include "consent/AnalyticsClient.h"
#include "engine/app/Application.h"
#include "engine/app/Haptics.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Runtime.h"
#include "flow/GameApp.h"
#include "tools/lib/HeadlessDriver.h"
#include "tools/lib/TemporaryDataFolder.h"

namespace crease {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(CREASE_SOURCE_DIR) + "/tests/fixtures/headless/" + name;
}

std::string Headless(const std::string& script, const std::vector<std::string>& args) {
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunHeadless(args, in, out, err), 0) << err.str();
    return out.str();
}

// The game launched into a runtime the test owns, as a front end would do it; frames run only
// when the session asks the test's runner for one.
class OutsideRunner : public ::testing::Test {
  protected:
    void Launch(const std::string& levelFile, std::uint32_t seed) {
        ASSERT_TRUE(data.Ok());
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        engine::Application::SetCurrent(
            std::make_unique<engine::Application>(std::make_unique<engine::HeadlessPlatform>()));
        engine::Haptics::ResetCurrent();
        AnalyticsClient::Current().ClearRun();
        ASSERT_TRUE(engine::PreferenceStore::Current().Open(data.PrefsPath()));
        runtime = std::make_unique<engine::Runtime>();
        LaunchOptions launch;
        launch.prefsPath = data.PrefsPath();
        launch.seed = seed;
        launch.levelFile = levelFile;
        launch.headless = true;
        LaunchGame(runtime->world(), launch);
        session = std::make_unique<DriverSession>(
            *runtime,
            [this](float seconds) {
                ++framesRun;
                EXPECT_FLOAT_EQ(seconds, 1.0f / 60.0f) << "scripts run on the virtual clock";
                if (refuseAfter >= 0 && framesRun > refuseAfter) return false;
                runtime->Tick(seconds);
                return true;
            },
            out, err);
    }
    void TearDown() override {
        session.reset();
        runtime.reset();
        engine::PreferenceStore::Current().OpenInMemory();
        engine::Application::ResetCurrent();
        engine::Log::SetEcho(true);
    }
    // Runs a whole script the way RunHeadless reads one; false when the session ended the run.
    bool Play(const std::string& script) {
        std::istringstream in(script);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);)
            if (!session->Execute(line, ++lineNumber)) return false;
        return true;
    }
    int WorldFrames() const { return runtime->world().time.frameCount; }

    TemporaryDataFolder data;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<DriverSession> session;
    std::ostringstream out;
    std::ostringstream err;
    int framesRun = 0;
    int refuseAfter = -1;
};

TEST_F(OutsideRunner, PrintsExactlyWhatTheHeadlessDriverPrints) {
    // Every command that takes frames, the dumps, and errors between them.
    const std::string script =
        "dump board\ndump state\nswipe -1.5 0.5 Right\ndump state\nsettle\ndump board\n"
        "swipe 0 0 Up\nsettle\nswipe-screen 270 480 -150 10\nsettle\nclick Play\nframes 20\nundo\n"
        "settle\nseconds 0.5\npress 270 480\nmove 280 480\nrelease 280 480\nframes 1\nfold\n"
        "dump board\ndump state\ndump prefs\ndump analytics\n";
    const std::string expected = Headless(script, {"--seed", "42", "--level-file", Fixture("six-folds.txt")});
    ASSERT_NE(expected.find("board "), std::string::npos) << expected;

    Launch(Fixture("six-folds.txt"), 42);
    session->WarmUp();
    EXPECT_TRUE(Play(script));
    EXPECT_EQ(out.str(), expected);
    EXPECT_NE(err.str().find("error: line 20: unknown command \"fold\""), std::string::npos) << err.str();
    EXPECT_EQ(session->Errors(), 1);
    // Nothing ticked the world behind the runner's back: not the gestures, not settle.
    EXPECT_EQ(WorldFrames(), framesRun);
}

TEST_F(OutsideRunner, GesturesTakeTheirFramesFromTheRunner) {
    Launch(Fixture("pair.txt"), 1);
    session->WarmUp();
    int before = framesRun;
    EXPECT_TRUE(session->Execute("swipe -0.5 0 Right", 1));
    EXPECT_EQ(framesRun - before, engine::Runtime::SwipeFrames);
    before = framesRun;
    EXPECT_TRUE(session->Execute("click Play", 2));
    EXPECT_EQ(framesRun - before, engine::Runtime::TapFrames);
    before = framesRun;
    EXPECT_TRUE(session->Execute("swipe-screen 10 10 0 50", 3));
    EXPECT_EQ(framesRun - before, engine::Runtime::SwipeFrames);
    before = framesRun;
    EXPECT_TRUE(session->Execute("seconds 1", 4));
    EXPECT_EQ(framesRun - before, 60);
    EXPECT_EQ(WorldFrames(), framesRun);
}

TEST_F(OutsideRunner, ARunnerThatStopsEndsTheCommandAndTheRun) {
    Launch(Fixture("pair.txt"), 1);
    session->WarmUp();
    const int warmUp = framesRun;
    refuseAfter = warmUp + 5;
    EXPECT_FALSE(session->Execute("frames 1000", 1));
    EXPECT_TRUE(session->Stopped());
    // Five frames ran; the sixth was refused and nothing more was asked for.
    EXPECT_EQ(WorldFrames(), warmUp + 5);
    EXPECT_EQ(framesRun, warmUp + 6);
    // The run is over: later lines do nothing, not even a dump.
    EXPECT_FALSE(session->Execute("dump board", 2));
    EXPECT_FALSE(session->Execute("settle", 3));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(framesRun, warmUp + 6);
}

TEST_F(OutsideRunner, AStopInTheMiddleOfASwipeEndsTheRunToo) {
    Launch(Fixture("pair.txt"), 1);
    session->WarmUp();
    refuseAfter = framesRun + 2;
    EXPECT_FALSE(session->Execute("swipe -0.5 0 Right", 1));
    EXPECT_TRUE(session->Stopped());
}

TEST_F(OutsideRunner, TheGameLogReachesTheErrorStreamOnlyWhenAsked) {
    Launch(Fixture("bad-number.txt"), 1);
    session->WarmUp();
    EXPECT_TRUE(session->Execute("frames 1", 1));
    EXPECT_EQ(err.str().find("[error]"), std::string::npos) << err.str();
    session->ForwardLog(true);
    EXPECT_TRUE(session->Execute("frames 1", 2));
    EXPECT_NE(err.str().find("[error] "), std::string::npos) << err.str();
}

TEST(DriverQuit, EndsTheRunAndAMalformedOneIsAnErrorThatDoesNot) {
    std::istringstream in("dump state\nquit now\ndump board\nquit\ndump board\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless({"--level-file", Fixture("pair.txt")}, in, out, err), 0);
    EXPECT_EQ(out.str(),
              "state level=1 coins=0 swipes=0 history=1 folding=0 folds=0 par=0 stars=0 skin=classic "
              "mode=puzzle\nboard "
              "2: -0.5,0=2 "
              "0.5,0=2\n");
    EXPECT_NE(err.str().find("error: line 2: quit takes no arguments"), std::string::npos) << err.str();
}

TEST(DriverNumbers, ReadWholeNumbersAndFiniteFloatsOnly) {
    EXPECT_EQ(ParseWholeNumber("42"), 42);
    EXPECT_EQ(ParseWholeNumber("-3"), -3);
    EXPECT_FALSE(ParseWholeNumber(""));
    EXPECT_FALSE(ParseWholeNumber("12x"));
    EXPECT_FALSE(ParseWholeNumber("1.5"));
    EXPECT_EQ(ParseScriptFloat("+2.25"), 2.25f);
    EXPECT_EQ(ParseScriptFloat("-0.5"), -0.5f);
    EXPECT_FALSE(ParseScriptFloat("inf"));
    EXPECT_FALSE(ParseScriptFloat("nan"));
    EXPECT_FALSE(ParseScriptFloat("1e99"));
    EXPECT_FALSE(ParseScriptFloat("0.5z"));
}

}  // namespace
}  // namespace crease
