// The player's window and its OpenGL context: portrait by default, resizable and high-DPI aware.
// The context is OpenGL 3.3 core where the driver has it and OpenGL ES 3.0 otherwise; the renderer
// adapts its shader headers to whichever it got.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

// OpenGL's GLsync, named without the GL headers, which must come before SDL's in every file.
struct __GLsync;

namespace crease::app {

using GlFence = ::__GLsync*;

enum class GlProfile { Core, Es };

struct GlContextRequest {
    GlProfile profile = GlProfile::Core;
    int major = 3;
    int minor = 3;
};

// Mesa's software rasteriser never frees a multisampled window's buffers (a megabyte or so each,
// gone when the process ends), which the sanitizer build's leak checker rightly reports; that
// build draws without multisampling so that it keeps checking everything else, Mesa included.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int DefaultSamples = 0;
#else
inline constexpr int DefaultSamples = 4;
#endif

struct WindowOptions {
    std::string title = "Crease";
    int width = 540;  // window units; the drawable may hold more pixels on a high-DPI screen
    // Where the window's top left goes, in display coordinates; none for the display's centre.
    std::optional<int> x, y;
    int height = 960;
    bool hidden = false;
    bool vsync = true;
    // Multisampled edges: this many samples a pixel where the driver offers them; a context that
    // cannot have them is made again without, so the window opens either way.
    int samples = DefaultSamples;
    // Tried in order; the first context that the driver creates and that reports at least the
    // requested version wins.
    std::vector<GlContextRequest> contexts = {{GlProfile::Core, 3, 3}, {GlProfile::Es, 3, 0}};
};

class Window {
  public:
    // Null with `error` filled when SDL video cannot start or no requested context can be made.
    // SDL's video subsystem must not be initialised by the caller; the window owns it.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window; }
    std::uint32_t Id() const { return SDL_GetWindowID(window); }
    GlProfile Profile() const { return profile; }
    // As libepoxy reads it from the context: 33 for 3.3, 45 for 4.5, 30 for ES 3.0 ...
    int GlVersion() const { return glVersion; }
    const std::string& Renderer() const { return rendererName; }
    bool HasVsync() const { return vsync; }
    // Samples a pixel of the default framebuffer: 0 without multisampling.
    int Samples() const { return samples; }

    // Sizes in window units (what SDL's mouse events use) and in drawable pixels (what GL draws).
    int WindowWidth() const;
    int WindowHeight() const;
    int DrawableWidth() const;
    int DrawableHeight() const;
    // Drawable pixels per window unit, horizontally and vertically.
    float PixelScaleX() const;
    float PixelScaleY() const;
    // Dots per inch of the display the window is on, scaled to drawable pixels; 160 when unknown.
    float Dpi() const;

    bool Minimized() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0; }
    void SetSize(int width, int height) { SDL_SetWindowSize(window, width, height); }
    // Shows the frame drawn since the last one, then waits until the GPU has finished the frame
    // before the one before it: at most two frames are in flight, whatever the swap does.
    void Present();
    // Full screen at the display's own resolution, or back to the window it was.
    void ToggleFullscreen();
    bool Fullscreen() const;
    // The window's top left in display coordinates.
    int X() const;
    int Y() const;

  private:
    Window() = default;

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlProfile profile = GlProfile::Core;
    int glVersion = 0;
    bool vsync = false;
    int samples = 0;
    std::string rendererName;
    // Fences after the last frames presented, oldest at nextFence.
    static constexpr std::size_t FramesInFlight = 2;
    std::array<GlFence, FramesInFlight> fences{};
    std::size_t nextFence = 0;
};

}  // namespace crease::app
