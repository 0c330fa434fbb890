// The player's window and its OpenGL context.
#include "app/Window.h"

#include "app/GlHeaders.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string_view>
#include <vector>
#endif

namespace crease::app {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// SDL unloads the GL driver when its video stops. Mesa keeps some allocations for the life of the
// process, reachable from the driver's own globals; once the driver is unloaded those globals are
// gone and the leak checker reports the allocations as leaks of an unknown module, which no
// suppression can name. In sanitizer builds the driver's libraries stay loaded instead, so the leak
// checker stays on for everything, Mesa included.
void PinGraphicsDrivers() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view part :
                 {"/dri/", "libgallium", "libLLVM", "libEGL_mesa", "libGLX_mesa", "libglapi"})
                if (name.find(part) != std::string_view::npos) {
                    static_cast<std::vector<std::string>*>(out)->emplace_back(name);
                    break;
                }
            return 0;
        },
        &names);
    // Opened again outside the walk: the loader's lock is held during it.
    for (const std::string& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

std::string Describe(const GlContextRequest& r) {
    return std::string(r.profile == GlProfile::Core ? "OpenGL " : "OpenGL ES ") + std::to_string(r.major) +
           "." + std::to_string(r.minor) + (r.profile == GlProfile::Core ? " core" : "");
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    std::string problems;
    // Each context is tried with multisampling first and then without it.
    std::vector<std::pair<GlContextRequest, int>> attempts;
    for (const GlContextRequest& request : options.contexts) {
        if (options.samples > 1) attempts.push_back({request, options.samples});
        attempts.push_back({request, 0});
    }
    for (const auto& [request, wantSamples] : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, request.profile == GlProfile::Core
                                                             ? SDL_GL_CONTEXT_PROFILE_CORE
                                                             : SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, request.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, wantSamples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, wantSamples > 1 ? wantSamples : 0);
        const std::string attempt =
            Describe(request) + (wantSamples > 1 ? " with " + std::to_string(wantSamples) + " samples" : "");

        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
        SDL_Window* window = SDL_CreateWindow(
            options.title.c_str(), options.x ? *options.x : static_cast<int>(SDL_WINDOWPOS_CENTERED),
            options.y ? *options.y : static_cast<int>(SDL_WINDOWPOS_CENTERED), options.width, options.height,
            flags);
        if (!window) {
            problems += "\n  " + attempt + ": no window (" + SDL_GetError() + ")";
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            problems += "\n  " + attempt + ": " + SDL_GetError();
            SDL_DestroyWindow(window);
            continue;
        }
        SDL_GL_MakeCurrent(window, context);
        bool desktop = epoxy_is_desktop_gl();
        int version = epoxy_gl_version();
        bool wantDesktop = request.profile == GlProfile::Core;
        if (desktop != wantDesktop || version < request.major * 10 + request.minor) {
            problems += "\n  " + attempt + ": the driver gave version " + std::to_string(version / 10) + "." +
                        std::to_string(version % 10) + (desktop ? "" : " ES");
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            continue;
        }
#if defined(__SANITIZE_ADDRESS__)
        PinGraphicsDrivers();
#endif
        w->window = window;
        w->context = context;
        w->profile = request.profile;
        w->glVersion = version;
        int buffers = 0, got = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
        w->samples = buffers > 0 ? got : 0;
        if (w->samples > 1 && request.profile == GlProfile::Core) glEnable(GL_MULTISAMPLE);
        const GLubyte* renderer = glGetString(GL_RENDERER);
        w->rendererName = renderer ? reinterpret_cast<const char*>(renderer) : "";
        // Vsync paces the loop where the display offers it; without it the loop sleeps to the
        // target frame rate itself.
        w->vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
        if (!options.vsync) SDL_GL_SetSwapInterval(0);
        return w;
    }
    if (error) {
        *error = options.contexts.empty()
                     ? "no OpenGL context was requested"
                     : "no usable OpenGL context (Crease needs OpenGL 3.3 or OpenGL ES 3.0):" + problems;
    }
    return nullptr;  // the destructor of the empty window releases the video subsystem
}

void Window::Present() {
    SDL_GL_SwapWindow(window);
    // Where the swap neither waits for the display nor for the GPU (SDL's offscreen driver, a
    // display without vsync), nothing else stops the loop from queueing frame after frame on Mesa's
    // rendering threads, each with the memory of its commands: 0.5 MiB a frame without bound. A
    // fence after each frame, waited for FramesInFlight frames later, bounds the queue and costs
    // nothing where the swap throttles already; waiting for the last frame alone would stop the
    // next one being built while the GPU draws.
    GlFence& oldest = fences[nextFence];
    if (oldest) {
        // A GPU that does not finish a frame in a second is stuck; the loop goes on regardless.
        constexpr GLuint64 OneSecond = 1'000'000'000;
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, OneSecond);
        glDeleteSync(oldest);
    }
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence = (nextFence + 1) % fences.size();
}

Window::~Window() {
    for (GlFence fence : fences)
        if (fence) glDeleteSync(fence);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::Fullscreen() const {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

int Window::X() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return x;
}

int Window::Y() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return y;
}

int Window::WindowWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return w;
}

int Window::WindowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return h;
}

int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

float Window::PixelScaleX() const {
    int ww = WindowWidth();
    return ww > 0 ? static_cast<float>(DrawableWidth()) / static_cast<float>(ww) : 1.0f;
}

float Window::PixelScaleY() const {
    int wh = WindowHeight();
    return wh > 0 ? static_cast<float>(DrawableHeight()) / static_cast<float>(wh) : 1.0f;
}

float Window::Dpi() const {
    float ddpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0.0f)
        ddpi = 160.0f;
    return ddpi * PixelScaleX();
}

}  // namespace crease::app
