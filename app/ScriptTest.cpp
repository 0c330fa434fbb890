// The command line and the front end's script interpreter: options and their refusals, and scripts
// run against a world on the engine runtime (no window needed): frame counts, gestures through the
// real input path, screenshots asked for on the right frame, malformed lines.
#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"
#include "app/ScriptInterpreter.h"
#include "engine/input/FingerGestures.h"
#include "engine/runtime/Runtime.h"

namespace crease::app {
namespace {

// Checks ParseCommandLine on its own, then drives ScriptInterpreter through RecordingHost, which
// takes the place of the window loop. Its Run asks Next for one step at a time, ticks a real
// engine runtime with it and counts it until a Quit step comes back. The tests then compare frame
// counts, error counts, screenshot paths and the runtime's input state. Each interpreter test
// builds its own host, so worlds and pending input are not carried from one to the next.
TEST(CommandLine, TakesTheDocumentedOptions) {
    std::string error;
    auto c = ParseCommandLine({"--seed", "7", "--prefs", "p.db", "--level-file", "l.txt", "--screenshot",
                               "a.png", "--frames", "5", "--size", "300x900", "--hidden", "--gl", "es"},
                              &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->seed, 7u);
    EXPECT_EQ(c->prefsPath, "p.db");
    EXPECT_EQ(c->levelFile, "l.txt");
    EXPECT_EQ(c->screenshot, "a.png");
    EXPECT_EQ(c->frames, 5);
    EXPECT_EQ(c->width, 300);
    EXPECT_EQ(c->height, 900);
    EXPECT_TRUE(c->hidden);
    EXPECT_EQ(c->gl, "es");
    auto d = ParseCommandLine({}, &error);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width, 540);
    EXPECT_EQ(d->height, 960);
    EXPECT_EQ(d->frames, 1);
}

TEST(CommandLine, RefusesWhatCannotBeUsedAndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Each row has to be refused with a message naming the option in its second column. "--frames
    // 0" comes with a screenshot so that the count itself is what gets refused, while "--frames 3"
    // alone is refused for lacking "--screenshot".
    for (const Case& c : std::vector<Case>{{{"--bogus"}, "--bogus"},
                                           {{"--seed"}, "--seed"},
                                           {{"--seed", "-1"}, "--seed"},
                                           {{"--frames", "0", "--screenshot", "a.png"}, "--frames"},
                                           {{"--frames", "3"}, "--screenshot"},
                                           {{"--size", "540"}, "--size"},
                                           {{"--size", "10x10"}, "--size"},
                                           {{"--gl", "vulkan"}, "--gl"},
                                           {{"--screenshot", "a.png", "--script", "s.txt"}, "--script"},
                                           {{"--bench-frames", "x"}, "--bench-frames"}}) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, &error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// A host without a window: frames run on the runtime's world; screenshots are only recorded.
class RecordingHost : public FrameHost {
  public:
    engine::World& World() override { return runtime.world(); }
    bool SaveScreenshot(const std::string& path, std::string*) override {
        shots.push_back(path);
        // Notes whether the last frame run before this shot had asked to be captured; it stays
        // false when no frame has run yet.
        capturedBeforeShot.push_back(lastCaptured);
        return true;
    }
    void RunFrame(const FrameStep& step) override {
        lastCaptured = step.capture;
        runtime.Tick(step.deltaSeconds);
    }
    // Runs the script to its end; the number of frames it asked for.
    int Run(ScriptInterpreter& script) {
        // Counts only the steps handed back by Next. Frames that a fallback runs through RunFrame
        // tick the world too but are not in this number.
        int frames = 0;
        for (;;) {
            FrameStep step = script.Next(*this, 1.0 / 60.0);
            if (step.kind == FrameStep::Kind::Quit) return frames;
            EXPECT_FLOAT_EQ(step.deltaSeconds, 1.0f / 60.0f) << "scripts run on the virtual clock";
            RunFrame(step);
            ++frames;
        }
    }

    engine::Runtime runtime;
    std::vector<std::string> shots;
    std::vector<bool> capturedBeforeShot;
    bool lastCaptured = false;
};

TEST(ScriptInterpreter, RunsFramesAndSecondsOnTheVirtualClock) {
    RecordingHost host;
    ScriptInterpreter script({"frames 3", "", "# comment", "seconds 1", "seconds 0.01", "frames 0"});
    // "seconds 1" is 60 frames of 1/60 s. "seconds 0.01" is shorter than one frame (about 0.0167
    // s) and still takes a whole one, and "frames 0" adds none. The blank line and the comment
    // cost neither a frame nor an error.
    EXPECT_EQ(host.Run(script), 3 + 60 + 1);
    EXPECT_EQ(script.Errors(), 0);
}

TEST(ScriptInterpreter, AScreenshotIsOfTheFrameRightBeforeIt) {
    RecordingHost host;
    // The capture flag has to be on a frame before the screenshot line is executed, so the
    // interpreter must look ahead. Here it has to see past a comment after "frames 2", and has to
    // mark the last frame of a gesture as well as that of a plain "frames".
    ScriptInterpreter script({"screenshot first.png", "frames 2", "# in between", "screenshot second.png",
                              "swipe-screen 100 100 200 0", "screenshot third.png"});
    host.Run(script);
    ASSERT_EQ(host.shots, (std::vector<std::string>{"first.png", "second.png", "third.png"}));
    // The first comes before any frame (drawn afresh); the others from captured frames.
    EXPECT_EQ(host.capturedBeforeShot, (std::vector<bool>{false, true, true}));
}

TEST(ScriptInterpreter, AScriptedSwipeGoesThroughTheGestureRecogniserInTheRuntimesFrames) {
    RecordingHost host;
    std::vector<engine::SwipeGesture> swipes;
    auto id = engine::FingerGestures::OnFingerSwipe.Add(
        [&](const engine::SwipeGesture& g) { swipes.push_back(g); });
    ScriptInterpreter script({"swipe-screen 100 300 0 -200"});
    int frames = host.Run(script);
    // The event is shared by the whole process and the handler holds a reference to the local
    // vector, so it must be removed before the test returns.
    engine::FingerGestures::OnFingerSwipe.Remove(id);
    EXPECT_EQ(frames, engine::Runtime::SwipeFrames);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].startPosition, engine::Vec2(100, 300));
    EXPECT_EQ(swipes[0].delta, engine::Vec2(0, -200));
}

TEST(ScriptInterpreter, PointerCommandsTakeEffectInTheNextFrame) {
    RecordingHost host;
    ScriptInterpreter script({"press 10 20", "move 30 40"});
    host.Run(script);
    // Neither command asks for a frame, so Run meets Quit with both events still queued. The
    // single frame below then consumes the two in order: the button is down and the pointer is at
    // the second position.
    EXPECT_EQ(host.runtime.input().PendingEventCount(), 2u);
    host.RunFrame(FrameStep::Tick(1.0f / 60.0f));
    EXPECT_TRUE(host.runtime.input().MouseButtonHeld(0));
    EXPECT_EQ(host.runtime.input().PointerPosition(), engine::Vec2(30, 40));
}

TEST(ScriptInterpreter, MalformedLinesAreReportedAndTheRunGoesOn) {
    RecordingHost host;
    ScriptInterpreter script({"frames", "frames -2", "frames x", "press 1", "press a b", "seconds -1",
                              "swipe 0 0 Sideways", "click", "click NothingOfThatName", "screenshot",
                              "teleport 3", "frames 2"});
    EXPECT_EQ(host.Run(script), 2);
    // All eleven lines before "frames 2" count as one error each: missing, negative or non-numeric
    // arguments, an unknown direction, an element that does not exist, and a command nobody knows,
    // as no fallback is given.
    EXPECT_EQ(script.Errors(), 11);
    EXPECT_TRUE(host.shots.empty());
}

TEST(ScriptInterpreter, UnknownLinesGoToTheFallbackFirst) {
    RecordingHost host;
    std::vector<std::string> taken;
    ScriptInterpreter script({"settle", "dump board", "frames 1"},
                             [&](FrameHost& h, const std::string& line) {
                                 taken.push_back(line);
                                 if (line == "settle") h.RunFrame(FrameStep::Tick(1.0f / 60.0f));
                                 return line == "settle";
                             });
    host.Run(script);
    // "frames 1" is the interpreter's own command and never reaches the fallback. "dump board"
    // does, is turned down with false, and so becomes the one error.
    EXPECT_EQ(taken, (std::vector<std::string>{"settle", "dump board"}));
    EXPECT_EQ(script.Errors(), 1);
    // One frame was run by the fallback itself for "settle", the other came from "frames 1".
    EXPECT_EQ(host.World().time.frameCount, 2);
}

TEST(ScriptInterpreter, QuitEndsTheRunAndCommandsCanComeFromAStream) {
    RecordingHost host;
    std::istringstream in("frames 2\nquit\nframes 50\n");
    ScriptInterpreter script(in);
    // The result would be 52 if lines after "quit" were still run.
    EXPECT_EQ(host.Run(script), 2);
}

}  // namespace
}  // namespace crease::app
