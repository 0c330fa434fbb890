// Runs a script of driver commands in the window or headless, one frame at a time, on the virtual
// clock (1/60 s a frame). It works in one of two ways.
//
// With the game's driver session (crease::DriverSession, tools/lib), as `crease --script FILE` runs:
// every line goes to the session, which runs the commands of HEADLESS.md exactly as the headless
// driver does and runs their frames through the host (FrameHost::RunFrame, so each is a whole frame
// of the window, drawn); the interpreter keeps only
//
//   screenshot FILE     writes what the window shows to a PNG
//
// and lets the session warm the game up before the first command. Output is the driver's: dump
// lines on standard output, `error: line N: ...` on standard error.
//
// Without a session, for runs that need nothing but the engine (`--screenshot`, `--bench-frames`,
// tests that build their own scenes), it knows these commands itself and hands each frame back to
// the loop as a FrameStep:
//
//   frames N            runs N frames
//   seconds S           runs frames until S seconds of virtual time have passed
//   press SX SY         the pointer's button goes down at a screen pixel (origin bottom left)
//   move SX SY          the pointer moves there
//   release SX SY       the button goes up there (each takes effect in the next frame)
//   swipe X Z DIR       a finger swipe from the screen point of world (X, 0, Z), 200 pixels towards
//                       DIR (Up, Down, Left, Right), aimed with the main camera
//   swipe-screen SX SY DX DY   a finger swipe from a pixel by a screen delta
//   click NAME          taps the centre of the first active UI element named NAME
//   undo                click Undo
//   key NAME            a key pressed and let go in the window, as a player's keyboard sends it:
//                       SDL's key names (Tab, Return, Space, Escape, Left, U...), with Shift+,
//                       Ctrl+ or Alt+ in front for a held modifier (key Shift+Tab)
//   screenshot FILE     as above
//   dump log            prints the log lines written so far
//   quit                ends the run
//
// Gestures there take the frames the engine runtime's PerformSwipe and PerformTap take (four and
// two). A line this interpreter does not know goes to `fallback` when one is given. The fallback
// returns whether it took the line, and runs whatever frames the command needs itself through
// FrameHost::RunFrame. Otherwise the line is reported as `error: line N: ...` on standard error and
// the run goes on.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FrameHook.h"
#include "engine/math/Vec2.h"

namespace crease {
class DriverSession;
}

namespace crease::app {

class ScriptInterpreter : public FrameHook {
  public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    // The finger scripted swipes use, and their length for `swipe X Z DIR`.
    static constexpr int SwipeFinger = 0;
    static constexpr float SwipePixels = 200.0f;

    using Fallback = std::function<bool(FrameHost&, const std::string& line)>;

    // Reads lines from `in` as they are needed (a pipe works as well as a file).
    explicit ScriptInterpreter(std::istream& in, Fallback fallback = {});
    explicit ScriptInterpreter(std::vector<std::string> lines, Fallback fallback = {});
    // Every line but `screenshot` goes to the session, which must run its frames through the host
    // this interpreter runs in (HostFrameRunner).
    ScriptInterpreter(std::istream& in, crease::DriverSession& session);
    ScriptInterpreter(std::vector<std::string> lines, crease::DriverSession& session);

    // Frames run before the first command until this says the game is ready (at most WarmUpLimit),
    // then one more so that the scene's objects have started, as the headless driver does.
    static constexpr int WarmUpLimit = 600;
    void WaitBeforeFirstCommand(std::function<bool()> ready) { warmUp = std::move(ready); }

    FrameStep Next(FrameHost& host, double realSeconds) override;
    int ExitStatus() const override { return 0; }
    // Lines reported as errors so far (the session's included).
    int Errors() const;

  private:
    bool ReadLine(std::string& line);
    // Runs the command; returns a frame step when the command needs frames to run.
    std::optional<FrameStep> Execute(FrameHost& host, const std::string& line);
    void Error(const std::string& what);
    bool NextCommandIsScreenshot();
    FrameStep RunSession(FrameHost& host);
    void Screenshot(FrameHost& host, const std::string& line);

    std::istream* stream = nullptr;
    std::unique_ptr<std::istream> owned;
    Fallback fallback;
    crease::DriverSession* session = nullptr;
    bool sessionStarted = false;
    std::vector<std::string> lookahead;
    int lineNumber = 0;
    int errors = 0;
    int framesLeft = 0;
    // Gestures: what to queue before each of their frames.
    std::vector<std::function<void()>> steps;
    std::size_t nextStep = 0;
    std::function<bool()> warmUp;
    int warmUpFrames = 0;
    void Gesture(std::vector<std::function<void()>> gestureSteps);
    // A `key NAME` line: the key's press and release pushed as window events; false after an error.
    bool PushKey(const std::string& line);
    void Swipe(engine::Vec2 from, engine::Vec2 delta);
};

}  // namespace crease::app
