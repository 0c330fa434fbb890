// The game's driver protocol (HEADLESS.md), one command line at a time, against a game running on a
// runtime someone else owns. The owner decides what a frame is: the headless driver ticks the
// runtime on its virtual clock; the desktop front end runs its whole frame (events, the world's
// frame, drawing), so a script plays the same in a window as headless. Every command that takes
// time (frames, seconds, settle, the gestures) runs its frames through the runner it was given, 1/60
// s each, and never ticks the world itself.
//
// Dump lines go to `out`, errors (`error: line N: ...`) and notes to `err`. The session holds only
// what a script needs between commands; the game itself is put into the runtime by its owner
// (LaunchGame) before WarmUp.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "board/LevelFile.h"
#include "engine/runtime/Runtime.h"

namespace engine {
class World;
}

namespace crease {

// The protocol's numbers: a whole number in decimal, and a finite float (a leading '+' allowed);
// none for anything else, trailing characters included.
std::optional<long long> ParseWholeNumber(const std::string& text);
std::optional<float> ParseScriptFloat(const std::string& text);

class DriverSession {
  public:
    using FrameRunner = engine::Runtime::FrameRunner;

    // Scripted frames are this long, in a window as headless.
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    // How far a scripted swipe travels on the screen.
    static constexpr float SwipePixels = 200.0f;
    // `settle` gives up after this much virtual time.
    static constexpr float SettleLimitSeconds = 10.0f;
    // The start-up scene hands over to the game scene within a frame or two; this bounds the wait.
    static constexpr int WarmUpFrameLimit = 600;
    // A script cannot ask for more than a day of frames in one command.
    static constexpr long long MaxFramesPerCommand = 60LL * 60 * 60 * 24;

    DriverSession(engine::Runtime& runtime, FrameRunner runFrame, std::ostream& out, std::ostream& err);
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    // Copies the game's log lines to `err` as they are written (checked after each command), for
    // runs where the log does not echo them itself. Off by default.
    void ForwardLog(bool on) { forwardLog_ = on; }

    // Lets the game start: frames run until the game scene has loaded, then one more so that its
    // objects have started and the camera frames the board before a script's first swipe.
    void WarmUp();

    // Runs one line of a script (blank lines and comments do nothing). False on `quit`, and once the
    // frame runner has refused a frame: the run is over.
    bool Execute(const std::string& line, int lineNumber);

    // Whether the frame runner has refused a frame.
    bool Stopped() const { return stopped_; }
    // While a command runs a frame: whether that frame may be the command's last, so that a
    // screenshot taken after the command would show it. Exact for the commands whose length is
    // known beforehand (frames, the gestures); every frame of settle and of the warm-up may be the
    // last; of seconds, the last two.
    bool FrameMayBeLast() const { return mayBeLast_; }
    // The tiles in play, as `dump board` lists them.
    static std::vector<BoardTile> BoardInPlay();

    // Lines reported as errors so far.
    int Errors() const { return errors_; }

  private:
    engine::World& world() { return runtime_.world(); }
    bool RunFrame(bool mayBeLast = true);
    FrameRunner GestureRunner(int frames);
    void Error(const std::string& message);
    bool Expect(const std::vector<std::string>& args, std::size_t count, const char* usage);
    void ForwardNewLogLines();
    void Frames(const std::vector<std::string>& args);
    void Seconds(const std::vector<std::string>& args);
    bool Busy();
    void Settle();
    void Swipe(const std::vector<std::string>& args);
    void SwipeScreen(const std::vector<std::string>& args);
    void Tap(const std::string& name, const char* command);
    void Pointer(const std::string& command, const std::vector<std::string>& args);
    void Dump(const std::vector<std::string>& args);
    std::string StateLine();

    engine::Runtime& runtime_;
    FrameRunner runFrame_;
    std::ostream& out_;
    std::ostream& err_;
    bool forwardLog_ = false;
    bool stopped_ = false;
    bool mayBeLast_ = true;
    int lineNumber_ = 0;
    int errors_ = 0;
    std::size_t forwardedLogLines_ = 0;
};

}  // namespace crease
