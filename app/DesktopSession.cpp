// The game in a window.
#include "app/DesktopSession.h"

#include <SDL.h>

#include <algorithm>

#include "app/GamepadHaptics.h"
#include "app/GlHeaders.h"
#include "app/Screenshot.h"
#include "app/SdlAudioOutput.h"
#include "app/SdlPlatform.h"
#include "app/Stopwatch.h"
#include "engine/app/Application.h"
#include "engine/app/Haptics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tools/lib/SolverAdvice.h"

namespace crease::app {

std::unique_ptr<DesktopSession> DesktopSession::Create(const SessionOptions& options, std::string* error) {
    std::unique_ptr<DesktopSession> s(new DesktopSession());
    s->window = Window::Create(options.window, error);
    if (!s->window) return nullptr;
    s->marks.push_back({"window", Stopwatch::Now(CLOCK_MONOTONIC)});
    // A window squeezed to nothing has no drawable to render into; keep a little of it.
    SDL_SetWindowMinimumSize(s->window->Handle(), 64, 64);
    std::string rendererError;
    s->renderer = GlRenderer::Create(s->window->Profile(), options.renderer, &rendererError);
    if (!s->renderer) {
        if (error) *error = "the OpenGL context cannot run Crease's shaders: " + rendererError;
        return nullptr;
    }
    s->rendering = std::make_unique<RenderSystem>(*s->window, *s->renderer);
    s->marks.push_back({"renderer", Stopwatch::Now(CLOCK_MONOTONIC)});

    auto haptics = std::make_unique<GamepadHaptics>();
    haptics->Start();
    engine::Haptics::SetCurrent(std::move(haptics));
    engine::Application::SetCurrent(std::make_unique<engine::Application>(
        std::make_unique<SdlPlatform>(*s->window, [] { return engine::Haptics::Current().CanVibrate(); })));
    engine::Application::Current().SetOffline(options.offline);
    engine::AudioSystem::ResetCurrent();
    engine::AudioSystem::Current().SetOutput(std::make_unique<SdlAudioOutput>());

    engine::Runtime::Options runtimeOptions;
    runtimeOptions.headless = false;
    s->runtime = std::make_unique<engine::Runtime>(runtimeOptions);
    if (options.launchGame) {
        crease::LaunchOptions launch = options.launch;
        launch.headless = false;
        if (!launch.solve) launch.solve = crease::SolverAdvice();
        crease::LaunchGame(s->runtime->world(), launch);
    }
    // Last among the systems: the frame's drawing comes after everything else in its stage.
    s->runtime->world().AddSystem(s->rendering.get());
    s->marks.push_back({"game", Stopwatch::Now(CLOCK_MONOTONIC)});
    return s;
}

DesktopSession::~DesktopSession() {
    // The world (in the runtime) first; then the engine's devices back to their headless kinds
    // before the window they describe goes.
    if (runtime && rendering) runtime->world().RemoveSystem(rendering.get());
    runtime.reset();
    engine::AudioSystem::ResetCurrent();
    engine::Haptics::ResetCurrent();
    engine::Application::ResetCurrent();
    rendering.reset();
    renderer.reset();
    window.reset();
}

void DesktopSession::PumpEvents(bool interactive) {
    PixelMapping m;
    m.windowWidth = window->WindowWidth();
    m.windowHeight = window->WindowHeight();
    m.drawableWidth = window->DrawableWidth();
    m.drawableHeight = window->DrawableHeight();
    events.SetMapping(m);

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        minimized = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Sizes are read afresh every frame (cameras, the UI, pointer mapping).
                        m.windowWidth = window->WindowWidth();
                        m.windowHeight = window->WindowHeight();
                        m.drawableWidth = window->DrawableWidth();
                        m.drawableHeight = window->DrawableHeight();
                        events.SetMapping(m);
                        break;
                    default:
                        break;
                }
                events.Handle(e);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto* pad = dynamic_cast<GamepadHaptics*>(&engine::Haptics::Current()))
                    pad->HandleEvent(e);
                break;
            case SDL_KEYDOWN:
                // F11 or Alt+Enter: full screen and back, as desktop games do.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN &&
                                                                       (e.key.keysym.mod & KMOD_ALT) != 0))) {
                    window->ToggleFullscreen();
                    break;
                }
                events.Handle(e);
                keyboard.HandleKey(e.key);
                break;
            default:
                events.Handle(e);
                break;
        }
    }
    UpdatePause(interactive);
}

void DesktopSession::UpdatePause(bool interactive) {
    // Only a player can look away; a script's or a benchmark's window plays on regardless.
    bool now = interactive && (!focused || minimized);
    if (now == paused) return;
    paused = now;
    engine::AudioSystem::Current().Mixer().SetPaused(paused);
    engine::Application::Current().NotifyPause(paused);
}

void DesktopSession::RunFrame(const FrameStep& step) {
    if (insideHook) PumpEvents(interactiveRun);
    keyboard.BeforeFrame(runtime->world(), events.MousePosition());
    rendering->Forget();
    if (step.capture || (captureWhen && captureWhen())) rendering->RequestCapture();
    Stopwatch watch;
    runtime->world().Tick(step.deltaSeconds);
    if (rendering->Drew()) {
        window->Present();
        // Measured frames include all the drawing: Mesa's software renderer may otherwise still be
        // rasterising on its own threads (a pbuffer's swap presents nothing and waits for nothing).
        if (recording) glFinish();
        if (firstPresent == 0) firstPresent = Stopwatch::Now(CLOCK_MONOTONIC);
    }
    if (recording) {
        records.push_back({watch.WallSeconds(), watch.ThreadCpuSeconds(), watch.ProcessCpuSeconds(),
                           rendering->Drew() ? rendering->LastCpuSeconds() : 0.0});
    }
}

void DesktopSession::Pace(double frameStart) {
    int target = runtime->world().time.targetFrameRate;
    double frame = 0;
    if (target > 0) {
        frame = 1.0 / target;
    } else if (!window->HasVsync()) {
        // "As fast as the display allows" with nothing to wait for: the display's own rate.
        SDL_DisplayMode mode{};
        int display = SDL_GetWindowDisplayIndex(window->Handle());
        int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                     ? mode.refresh_rate
                     : 60;
        frame = 1.0 / hz;
    }
    double left = frameStart + frame - Stopwatch::Now(CLOCK_MONOTONIC);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

int DesktopSession::Run(FrameHook& hook) {
    BeginRun(hook);
    while (Step(hook)) {
    }
    return hook.ExitStatus();
}

void DesktopSession::BeginRun(FrameHook& hook) {
    interactiveRun = hook.Interactive();
    lastCounter = SDL_GetPerformanceCounter();
}

bool DesktopSession::Step(FrameHook& hook) {
    if (quit) return false;
    PumpEvents(interactiveRun);
    if (quit) return false;
    if (interactiveRun && minimized) {
#ifndef __EMSCRIPTEN__
        // Nothing to show and the game is paused: sleep until something happens.
        SDL_WaitEventTimeout(nullptr, 100);
#endif
        lastCounter = SDL_GetPerformanceCounter();
        return true;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double real =
        static_cast<double>(now - lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter = now;
    const double frameStart = Stopwatch::Now(CLOCK_MONOTONIC);
    insideHook = true;
    FrameStep step = hook.Next(*this, real);
    insideHook = false;
    if (step.kind == FrameStep::Kind::Quit || quit) return false;
    RunFrame(step);
#ifndef __EMSCRIPTEN__
    // In a browser the animation frames set the pace.
    if (interactiveRun) Pace(frameStart);
#else
    (void)frameStart;
#endif
    return true;
}

bool DesktopSession::SaveScreenshot(const std::string& path, std::string* error) {
    if (!rendering->Captured().Valid()) {
        // No frame was kept: draw the world as it is now.
        rendering->RequestCapture();
        rendering->DrawNow(runtime->world());
    }
    const Picture& p = rendering->Captured();
    if (!p.Valid()) {
        if (error) *error = "the window shows nothing to take a picture of (minimised?)";
        return false;
    }
    return WritePng(path, p.width, p.height, p.rgba, error);
}

}  // namespace crease::app
