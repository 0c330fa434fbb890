// Crease in a web browser: the desktop session (SDL2 on WebGL 2, SDL's browser audio and touch)
// run one frame per animation frame. The page (shell.html) has loaded the saves from the browser's
// storage into /data before main runs; here every frame whose commit wrote the preference file
// asks the page to copy it back.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/DesktopSession.h"
#include "app/FrameHook.h"
#include "app/Stopwatch.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "tools/lib/DriverSession.h"

// The page's error screen, for a browser that cannot run the game (no WebGL 2) and for a failure
// nothing else caught.
EM_JS(void, ShowFailure, (const char* text), {
    if (Module.creaseFail) Module.creaseFail(UTF8ToString(text));
});

namespace {

using crease::app::DesktopSession;

struct Page {
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<crease::app::RealTimeHook> hook;
    // Answers the driver's dump commands for the page's tests; it never runs frames itself.
    std::unique_ptr<crease::DriverSession> queries;
    std::ostringstream queryOut;
    std::ostringstream queryErr;
    std::string answer;
    std::uint64_t savedCommits = 0;
    bool firstFrameShown = false;
    std::size_t recordFrom = 0;
    double mainStart = 0;
};

Page& ThePage() {
    static Page page;
    return page;
}

void Step() {
    Page& page = ThePage();
    if (!page.session->Step(*page.hook)) {
        emscripten_cancel_main_loop();
        return;
    }
    if (!page.firstFrameShown && page.session->FirstPresentTime() > 0) {
        page.firstFrameShown = true;
        EM_ASM({
            if (Module.creaseFirstFrame) Module.creaseFirstFrame();
        });
    }
    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    if (prefs.WrittenCommits() != page.savedCommits) {
        // The page copies the file alone, so the log's frames go into it first.
        prefs.Save();
        page.savedCommits = prefs.WrittenCommits();
        EM_ASM({
            if (Module.creaseSave) Module.creaseSave();
        });
    }
}

void Frame(void*) {
    try {
        Step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crease: %s\n", e.what());
        emscripten_cancel_main_loop();
        ShowFailure(e.what());
    }
}

// A screen pixel (origin bottom left, drawable pixels) as CSS pixels from the page's top left.
std::string CssPoint(float x, float y) {
    Page& page = ThePage();
    auto& window = page.session->GetWindow();
    const double ratio =
        window.WindowWidth() > 0 ? static_cast<double>(window.DrawableWidth()) / window.WindowWidth() : 1.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f", x / ratio, (window.DrawableHeight() - y) / ratio);
    return text;
}

}  // namespace

extern "C" {

// The page calls these (through Module.ccall); the tests use them to find what to touch and to read
// the game's state, never to play.

EMSCRIPTEN_KEEPALIVE const char* crease_query(const char* line) {
    Page& page = ThePage();
    page.queryOut.str("");
    page.queryErr.str("");
    if (page.queries) page.queries->Execute(line, 1);
    page.answer = page.queryOut.str() + page.queryErr.str();
    return page.answer.c_str();
}

// Where the named UI object's centre is, as "X Y" in CSS pixels; empty when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* crease_ui_point(const char* name) {
    Page& page = ThePage();
    page.answer.clear();
    if (!page.session) return "";
    if (auto centre = engine::UISystem::FindClickable(page.session->World(), name))
        page.answer = CssPoint(centre->x, centre->y);
    return page.answer.c_str();
}

// Where the world point (x, 0, z) is on the page, as "X Y" in CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* crease_world_point(float x, float z) {
    Page& page = ThePage();
    page.answer.clear();
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vec3 screen = camera->WorldToScreenPoint({x, 0.0f, z});
        page.answer = CssPoint(screen.x, screen.y);
    }
    return page.answer.c_str();
}

// Keeps the cost of every frame from now on (on) or stops and answers "frames=N median_ms=M
// p90_ms=P max_ms=X" for the frames kept: the world's frame and its drawing, finished on the GPU.
EMSCRIPTEN_KEEPALIVE const char* crease_frame_costs(int on) {
    Page& page = ThePage();
    page.answer.clear();
    if (!page.session) return "";
    if (on != 0) {
        page.recordFrom = page.session->Records().size();
        page.session->RecordFrames(true);
        return "";
    }
    page.session->RecordFrames(false);
    std::vector<double> ms;
    const auto& records = page.session->Records();
    for (std::size_t i = page.recordFrom; i < records.size(); ++i) ms.push_back(records[i].wall * 1000.0);
    if (ms.empty()) return "frames=0";
    std::sort(ms.begin(), ms.end());
    auto at = [&](double p) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(p * (ms.size() - 1) + 0.5))];
    };
    char text[128];
    std::snprintf(text, sizeof text, "frames=%zu median_ms=%.2f p90_ms=%.2f max_ms=%.2f", ms.size(), at(0.5),
                  at(0.9), ms.back());
    page.answer = text;
    return page.answer.c_str();
}

// Milliseconds from main's start to each step of start-up and to the first frame shown:
// "window=W renderer=R game=G first_frame=F".
EMSCRIPTEN_KEEPALIVE const char* crease_startup() {
    Page& page = ThePage();
    page.answer.clear();
    if (!page.session) return "";
    char text[64];
    for (const auto& mark : page.session->StartupMarks()) {
        std::snprintf(text, sizeof text, "%s=%.0f ", mark.what, (mark.time - page.mainStart) * 1000);
        page.answer += text;
    }
    std::snprintf(text, sizeof text, "first_frame=%.0f",
                  (page.session->FirstPresentTime() - page.mainStart) * 1000);
    page.answer += text;
    return page.answer.c_str();
}

// The page is going away or out of sight: everything committed is made whole in the file before
// the page copies it to the browser's storage.
EMSCRIPTEN_KEEPALIVE void crease_flush() {
    engine::PreferenceStore::Current().Save();
    ThePage().savedCommits = engine::PreferenceStore::Current().WrittenCommits();
}

}  // extern "C"

namespace {

int Start() {
    Page& page = ThePage();
    page.mainStart = crease::app::Stopwatch::Now(CLOCK_MONOTONIC);
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);

    crease::app::SessionOptions options;
    options.window.width = width >= 64 ? static_cast<int>(width) : 360;
    options.window.height = height >= 64 ? static_cast<int>(height) : 640;
    options.window.contexts = {{crease::app::GlProfile::Es, 3, 0}};
    options.window.vsync = true;
    // The player's game may ask a real server, unless the page was opened with ?offline.
    const char* offline = std::getenv("CREASE_OFFLINE");
    options.offline = offline && *offline && std::string_view(offline) != "0";
    std::string error;
    page.session = DesktopSession::Create(options, &error);
    if (!page.session) {
        std::fprintf(stderr, "crease: %s\n", error.c_str());
        ShowFailure(error.c_str());
        return 1;
    }
    page.savedCommits = engine::PreferenceStore::Current().WrittenCommits();
    page.queries = std::make_unique<crease::DriverSession>(
        page.session->Runtime(), [](float) { return false; }, page.queryOut, page.queryErr);
    page.hook = std::make_unique<crease::app::RealTimeHook>();
    page.session->BeginRun(*page.hook);
    // 0 frames a second: the browser's animation frames. main returns, the page runs on.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
    return 0;
}

}  // namespace

int main() {
    // Nothing is left to catch it: a failure becomes the page's error screen, said in words.
    try {
        return Start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crease: %s\n", e.what());
        ShowFailure(e.what());
        return 1;
    }
}
