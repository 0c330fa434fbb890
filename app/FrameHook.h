// The seam between the front end's loop and whatever decides what happens next: the player's own
// real-time play, a script of driver commands, a benchmark. Before every frame the loop asks its
// hook for the next step; the hook may queue input, take screenshots through its host, and say how
// long the frame is, or that the run is over.
#pragma once

#include <functional>
#include <string>

namespace engine {
class World;
}

namespace crease::app {

struct FrameStep {
    enum class Kind { Tick, Quit } kind = Kind::Tick;
    float deltaSeconds = 1.0f / 60.0f;  // the frame's real duration, as world.Tick takes it
    // Keep this frame's picture (read back before the swap) for a screenshot taken right after it.
    bool capture = false;

    static FrameStep Tick(float seconds, bool capture = false) { return {Kind::Tick, seconds, capture}; }
    static FrameStep Quit() { return {Kind::Quit, 0.0f, false}; }
};

// What a hook may ask of the loop it runs in.
class FrameHost {
  public:
    virtual ~FrameHost() = default;
    virtual engine::World& World() = 0;
    // Writes the picture of the frame just run if it was captured, otherwise a fresh picture of the
    // world as it is (drawn without running a frame). False, with `error`, where there is no window
    // or the file cannot be written.
    virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;
    // Runs one whole frame at once (in a window: events, the world's frame, drawing, the swap), for
    // code that drives frames itself, such as a command that waits until the board has settled.
    virtual void RunFrame(const FrameStep& step) = 0;
    // Whether the run should end (the player closed the window); code that drives frames itself
    // stops then.
    virtual bool QuitRequested() const { return false; }
    // While set, every frame RunFrame runs for which `when` says so keeps its picture, as if its
    // step asked for a capture: for code that drives frames itself and knows only as each frame
    // comes whether it may be the last before a screenshot. Empty: none.
    virtual void CaptureFrames(std::function<bool()> when) { (void)when; }
};

// The frame runner of code that drives frames through a host (the game's driver session): each
// frame is the host's whole frame; it refuses once the host wants the run to end.
inline std::function<bool(float)> HostFrameRunner(FrameHost& host) {
    return [&host](float realDeltaSeconds) {
        if (host.QuitRequested()) return false;
        host.RunFrame(FrameStep::Tick(realDeltaSeconds));
        return !host.QuitRequested();
    };
}

class FrameHook {
  public:
    virtual ~FrameHook() = default;
    // `realSeconds`: real time since the previous frame began, by the loop's clock.
    virtual FrameStep Next(FrameHost& host, double realSeconds) = 0;
    // Whether the player is at the controls: the loop then paces frames to the target frame rate and
    // turns focus changes into the application's pause and resume.
    virtual bool Interactive() const { return false; }
    // The process's exit status once the hook has said Quit.
    virtual int ExitStatus() const { return 0; }
};

// The player's own game: every frame as long as real time says.
class RealTimeHook : public FrameHook {
  public:
    FrameStep Next(FrameHost&, double realSeconds) override {
        return FrameStep::Tick(static_cast<float>(realSeconds));
    }
    bool Interactive() const override { return true; }
};

}  // namespace crease::app
