// The game playing in a window: the window and its renderer, the desktop's platform, haptics and
// sound device installed as the engine's, the engine's runtime (its world and frame systems) with
// the game launched in it, and the loop that runs frames as a FrameHook decides. Events are turned into
// engine input before every frame; focus lost or a minimised window is the application's pause in play.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameHook.h"
#include "app/GlRenderer.h"
#include "app/KeyboardPlay.h"
#include "app/RenderSystem.h"
#include "app/SdlInput.h"
#include "app/Window.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "flow/GameApp.h"

namespace crease::app {

struct SessionOptions {
    WindowOptions window;
    RendererOptions renderer;
    crease::LaunchOptions launch;
    // Leave the world empty instead of launching the game (tests that build their own scenes).
    bool launchGame = true;
    // No web request leaves the machine (see engine::Application::Offline).
    bool offline = true;
};

// What one frame cost, in seconds.
struct FrameRecord {
    double wall = 0;        // the world's frame and the drawing
    double threadCpu = 0;   // of the main thread
    double processCpu = 0;  // of the whole process, Mesa's rendering threads included
    double renderCpu = 0;   // the drawing alone, main thread
};

class DesktopSession : public FrameHost {
  public:
    // Exit status when no usable OpenGL context can be had.
    static constexpr int NoGraphicsStatus = 2;

    // Null with `error` set when the window, its context or the renderer cannot be made.
    static std::unique_ptr<DesktopSession> Create(const SessionOptions& options, std::string* error);
    ~DesktopSession() override;
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Runs frames until the hook says Quit or the player closes the window; the hook's exit status.
    int Run(FrameHook& hook);
    // The same loop one turn at a time, for a host that calls back once a frame (the browser's
    // animation frames): BeginRun once, then Step until it returns false.
    void BeginRun(FrameHook& hook);
    bool Step(FrameHook& hook);

    engine::World& World() override { return runtime->world(); }
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    // Called by a hook while it decides a frame (a script command that runs frames itself), it also
    // handles the window's events first, so that the window stays responsive and its closing is
    // seen in the middle of a long command.
    void RunFrame(const FrameStep& step) override;

    Window& GetWindow() { return *window; }
    GlRenderer& Renderer() { return *renderer; }
    RenderSystem& Rendering() { return *rendering; }
    engine::Runtime& Runtime() { return *runtime; }
    KeyboardPlay& Keyboard() { return keyboard; }
    SdlInput& Events() { return events; }
    bool QuitRequested() const override { return quit; }
    void CaptureFrames(std::function<bool()> when) override { captureWhen = std::move(when); }
    bool Paused() const { return paused; }

    // Per-frame costs, kept while recording is on (benchmarks).
    void RecordFrames(bool on) { recording = on; }
    const std::vector<FrameRecord>& Records() const { return records; }
    // CLOCK_MONOTONIC seconds when the first frame had been presented (the swap returned); 0 before.
    double FirstPresentTime() const { return firstPresent; }
    // CLOCK_MONOTONIC seconds at the steps of start-up: the window and context, the renderer (shaders
    // and the default font), the game launched.
    struct Mark {
        const char* what;
        double time;
    };
    const std::vector<Mark>& StartupMarks() const { return marks; }

    // Handles the pending window events as a player's would be: input, keyboard play, pause and
    // resume, controllers, closing. `interactive` turns focus changes into the application's pause.
    void PumpEvents(bool interactive);

  private:
    DesktopSession() = default;
    void UpdatePause(bool interactive);
    void Pace(double frameStart);

    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<RenderSystem> rendering;
    std::unique_ptr<engine::Runtime> runtime;
    SdlInput events;
    KeyboardPlay keyboard;
    bool quit = false;
    bool focused = true;
    bool minimized = false;
    bool paused = false;
    bool interactiveRun = false;
    unsigned long long lastCounter = 0;  // SDL's performance counter when the last frame began
    // While the hook decides a frame: frames it runs itself pump the window's events, since the
    // loop does not get to between them.
    bool insideHook = false;
    std::function<bool()> captureWhen;
    bool recording = false;
    std::vector<FrameRecord> records;
    double firstPresent = 0;
    std::vector<Mark> marks;
};

}  // namespace crease::app
