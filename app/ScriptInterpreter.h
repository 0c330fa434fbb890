// Runs a script of the headless driver's commands, one frame at a time, on the virtual clock (1/60 s
// a frame), in the window or headless. It knows the commands that need nothing but the engine:
//
//   frames N            runs N frames
//   seconds S           runs frames until S seconds of virtual time have passed
//   press SX SY         the pointer's button goes down at a screen pixel (origin bottom left)
//   move SX SY          the pointer moves there
//   release SX SY       the button goes up there (each takes effect in the next frame)
//   swipe-screen SX SY DX DY   a finger swipe from a pixel by a screen delta (two frames)
//   click NAME          taps the centre of the first active UI element named NAME (two frames)
//   undo                click Undo
//   screenshot FILE     writes what the window shows to a PNG (window runs only)
//   dump log            prints the log lines written so far
//   quit                ends the run
//
// The game's own commands (swipe X Z DIR, settle, dump board / state / prefs / analytics) belong to
// the game's headless driver; a line this interpreter does not know goes to `fallback` when one is
// given. The fallback returns whether it took the line, and runs whatever frames the command needs
// itself through FrameHost::RunFrame. Otherwise the line is reported as `error: line N: ...` on
// standard error and the run goes on.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FrameHook.h"
#include "engine/math/Vec2.h"

namespace crease::app {

class ScriptInterpreter : public FrameHook {
  public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    // The finger scripted swipes use.
    static constexpr int SwipeFinger = 1;

    using Fallback = std::function<bool(FrameHost&, const std::string& line)>;

    // Reads lines from `in` as they are needed (a pipe works as well as a file).
    explicit ScriptInterpreter(std::istream& in, Fallback fallback = {});
    explicit ScriptInterpreter(std::vector<std::string> lines, Fallback fallback = {});

    FrameStep Next(FrameHost& host, double realSeconds) override;
    int ExitStatus() const override { return 0; }
    // Lines reported as errors so far.
    int Errors() const { return errors; }

  private:
    bool ReadLine(std::string& line);
    // Runs the command; returns a frame step when the command needs frames to run.
    std::optional<FrameStep> Execute(FrameHost& host, const std::string& line);
    void Error(const std::string& what);
    bool NextCommandIsScreenshot();

    std::istream* stream = nullptr;
    std::unique_ptr<std::istream> owned;
    Fallback fallback;
    std::vector<std::string> lookahead;
    int lineNumber = 0;
    int errors = 0;
    int framesLeft = 0;
    // Two-frame gestures: the second half, queued before the second frame.
    std::function<void()> secondHalf;
};

}  // namespace crease::app
