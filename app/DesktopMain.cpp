// The desktop program's entry.
#include "app/DesktopMain.h"
#include "app/WindowPlacement.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/DesktopSession.h"
#include "app/ScriptInterpreter.h"
#include "app/Stopwatch.h"
#include "board/Click.h"
#include "engine/core/Text.h"
#include "engine/prefs/PreferenceStore.h"
#include "tools/lib/DriverSession.h"
#include "tools/lib/HeadlessDriver.h"
#include "tools/lib/TemporaryDataFolder.h"

namespace crease::app {

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Seconds from the kernel starting this process to `bootTime` (a CLOCK_BOOTTIME reading); the
// kernel keeps the start in clock ticks, so this is good to about 10 ms.
double SinceProcessStart(double bootTime) {
    std::ifstream stat("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    // Fields after the name start at 3 (state); the start time is field 22.
    for (int f = 3; f < 22 && rest >> field;) ++f;
    unsigned long long ticks = 0;
    if (!(rest >> ticks)) return -1;
    return bootTime - static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool NoDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return !set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

// Whether a fold (or a refused fold) is turning on the board.
bool Folding(engine::World& world) {
    for (const crease::Click* click : world.FindObjectsOfType<crease::Click>())
        if (click->folding) return true;
    return false;
}

// The benchmark's own frames: first the script, if any, sets the scene (a swipe, say) unmeasured;
// then the measured frames run on the virtual clock, each marked with whether a fold was turning,
// since the fold's frames are the heaviest the game draws (the turning tiles, their shadows).
class BenchHook : public FrameHook {
  public:
    BenchHook(DesktopSession& s, std::unique_ptr<FrameHook> setUp, int measuredFrames)
        : session(s), script(std::move(setUp)), left(measuredFrames) {}

    FrameStep Next(FrameHost& host, double realSeconds) override {
        if (script) {
            FrameStep step = script->Next(host, realSeconds);
            if (step.kind != FrameStep::Kind::Quit) return step;
            script.reset();
        }
        if (left-- <= 0 || host.QuitRequested()) return FrameStep::Quit();
        session.RecordFrames(true);
        folding.push_back(Folding(host.World()));
        return FrameStep::Tick(1.0f / 60.0f);
    }
    int ExitStatus() const override { return 0; }
    // One a recorded frame: whether a fold was turning as it began.
    const std::vector<bool>& FoldFrames() const { return folding; }

  private:
    DesktopSession& session;
    std::unique_ptr<FrameHook> script;
    int left = 0;
    std::vector<bool> folding;
};

void PrintBench(DesktopSession& s, const BenchHook& bench, double mainStart, double firstPresentBoot) {
    const auto& records = s.Records();
    std::vector<double> cpu, thread, wall, sim, render, foldWall, foldCpu;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FrameRecord& r = records[i];
        cpu.push_back(r.processCpu * 1000);
        thread.push_back(r.threadCpu * 1000);
        wall.push_back(r.wall * 1000);
        render.push_back(r.renderCpu * 1000);
        sim.push_back((r.threadCpu - r.renderCpu) * 1000);
        if (i < bench.FoldFrames().size() && bench.FoldFrames()[i]) {
            foldWall.push_back(r.wall * 1000);
            foldCpu.push_back(r.processCpu * 1000);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Window& w = s.GetWindow();
    std::printf("bench frames=%zu size=%dx%d renderer=\"%s\" gl=%s%d.%d\n", records.size(), w.DrawableWidth(),
                w.DrawableHeight(), w.Renderer().c_str(), w.Profile() == GlProfile::Es ? "es" : "core",
                w.GlVersion() / 10, w.GlVersion() % 10);
    std::printf("bench start_to_first_frame_ms=%.1f (from main) %.0f (from process start)\n",
                (s.FirstPresentTime() - mainStart) * 1000, SinceProcessStart(firstPresentBoot) * 1000);
    std::printf("bench startup_ms");
    for (const auto& m : s.StartupMarks()) std::printf(" %s=%.1f", m.what, (m.time - mainStart) * 1000);
    std::printf(" first_frame=%.1f\n", (s.FirstPresentTime() - mainStart) * 1000);
    std::printf("bench peak_rss_mb=%.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("bench frame_cpu_ms median=%.2f p90=%.2f (whole process, Mesa's threads included)\n",
                Percentile(cpu, 0.5), Percentile(cpu, 0.9));
    std::printf("bench frame_main_thread_cpu_ms median=%.2f p90=%.2f\n", Percentile(thread, 0.5),
                Percentile(thread, 0.9));
    std::printf("bench frame_wall_ms median=%.2f p90=%.2f\n", Percentile(wall, 0.5), Percentile(wall, 0.9));
    std::printf("bench render_cpu_ms median=%.2f simulation_cpu_ms median=%.3f\n", Percentile(render, 0.5),
                Percentile(sim, 0.5));
    std::printf(
        "bench fold_frames=%zu fold_frame_wall_ms median=%.2f p90=%.2f fold_frame_cpu_ms median=%.2f\n",
        foldWall.size(), Percentile(foldWall, 0.5), Percentile(foldWall, 0.9), Percentile(foldCpu, 0.5));
    const FrameStats& last = s.Renderer().Stats();
    std::printf("bench last_frame meshes=%d merged_meshes=%d quads=%d draw_calls=%d\n", last.meshes,
                last.mergedMeshes, last.quads, last.drawCalls);
    std::fflush(stdout);
}

// Replaces this process with crease-headless from this program's folder, with the same arguments
// and standard streams; returns only when there is none to run.
void ExecHeadlessDriver(char** argv) {
    std::vector<char> self(4096);
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0) return;
    std::string path(self.data(), static_cast<std::size_t>(n));
    path = path.substr(0, path.rfind('/') + 1) + "crease-headless";
    if (access(path.c_str(), X_OK) != 0) return;
    std::vector<char*> handed;
    handed.push_back(path.data());
    for (char** a = argv + 1; *a; ++a) handed.push_back(*a);
    handed.push_back(nullptr);
    execv(path.c_str(), handed.data());
}

}  // namespace

int DesktopMain(int argc, char** argv) {
    const double mainStart = Stopwatch::Now(CLOCK_MONOTONIC);
    std::vector<std::string> args(argv + 1, argv + argc);
    // Headless runs belong to the game's driver, which never starts SDL: its own build beside this
    // program, when it is there, so that the run carries no window libraries; else this one.
    if (std::find(args.begin(), args.end(), "--headless") != args.end()) {
        ExecHeadlessDriver(argv);
        return crease::RunHeadless(args, std::cin, std::cout, std::cerr);
    }
    std::string error;
    auto options = ParseCommandLine(args, &error);
    if (!options) {
        std::fprintf(stderr, "crease: %s\n%s", engine::EscapeControlCharacters(error).c_str(), UsageText());
        return 1;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }

    std::unique_ptr<std::ifstream> scriptFile;
    if (!options->script.empty()) {
        scriptFile = std::make_unique<std::ifstream>(options->script);
        if (!*scriptFile) {
            std::fprintf(stderr, "crease: cannot read the script %s\n",
                         engine::EscapeControlCharacters(options->script).c_str());
            return 1;
        }
    }

    const bool interactive =
        options->screenshot.empty() && options->script.empty() && options->benchFrames == 0;
    // With no display and no driver named, SDL tries each of its drivers and the run fails with
    // whatever the last one said (the Wayland one prints "XDG_RUNTIME_DIR is invalid"). A run that
    // nobody needs to watch draws offscreen instead; a player's run has nowhere to show itself.
    if (NoDisplay()) {
        if (interactive) {
            std::fprintf(stderr,
                         "crease: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); play in a "
                         "desktop session, or name SDL's video driver in SDL_VIDEODRIVER\n");
            return DesktopSession::NoGraphicsStatus;
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::fprintf(stderr, "crease: no display found; drawing with SDL's offscreen driver\n");
    }
    SessionOptions so;
    so.window.width = options->width;
    so.window.height = options->height;
    so.window.hidden = options->hidden;
    // Runs that are not played run as fast as they can.
    so.window.vsync = interactive && options->vsync;
    if (options->samples >= 0) so.window.samples = options->samples;
    if (options->gl == "core") so.window.contexts = {{GlProfile::Core, 3, 3}};
    if (options->gl == "es") so.window.contexts = {{GlProfile::Es, 3, 0}};
    so.launch.prefsPath = options->prefsPath;
    // A player's window opens where it was closed, or else fits the display; other runs keep the
    // size they ask for, so that their pictures and figures compare.
    std::string placementFile;
    if (interactive && !options->sizeGiven) {
        placementFile = PlacementPathBeside(
            options->prefsPath.empty() ? engine::PreferenceStore::DefaultPath() : options->prefsPath);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Rect usable{0, 0, 540, 960};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
            std::optional<WindowPlacement> last = LoadPlacement(placementFile);
            const WindowPlacement p = last && PlacementFits(*last, usable.x, usable.y, usable.w, usable.h)
                                          ? *last
                                          : DefaultPlacement(usable.x, usable.y, usable.w, usable.h);
            so.window.width = p.width;
            so.window.height = p.height;
            if (last) {
                so.window.x = p.x;
                so.window.y = p.y;
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    so.launch.seed = options->seed;
    so.launch.levelFile = options->levelFile;
    so.launch.recordPath = options->recordPath;
    so.launch.watch = options->watch;
    // Only the game played in a window may ask a real server; scripts, screenshots and benchmarks
    // are tools, and CREASE_OFFLINE=1 keeps a played game off the network too.
    const char* offlineSetting = std::getenv("CREASE_OFFLINE");
    so.offline = !interactive || options->offline ||
                 (offlineSetting && *offlineSetting && std::string_view(offlineSetting) != "0");

    // A script keeps its saves as the headless driver does: in the file it names, else in a fresh
    // folder of its own that goes when the run ends, never in the player's.
    std::optional<crease::TemporaryDataFolder> temporaryData;
    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    if (scriptFile) {
        if (so.launch.prefsPath.empty()) {
            temporaryData.emplace();
            if (!temporaryData->Ok()) {
                std::fprintf(stderr, "crease: cannot make a temporary folder for the preferences\n");
                return 1;
            }
            so.launch.prefsPath = temporaryData->PrefsPath();
        }
        if (!prefs.Open(so.launch.prefsPath)) {
            std::fprintf(stderr, "crease: the preference file \"%s\" cannot be written\n",
                         engine::EscapeControlCharacters(so.launch.prefsPath).c_str());
            prefs.OpenInMemory();
            return 1;
        }
    }

    auto session = DesktopSession::Create(so, &error);
    if (!session) {
        std::fprintf(stderr, "crease: %s\n", engine::EscapeControlCharacters(error).c_str());
        prefs.OpenInMemory();
        return DesktopSession::NoGraphicsStatus;
    }

    // The game's driver plays a script's commands, every frame of them drawn in the window.
    std::unique_ptr<crease::DriverSession> driver;
    if (scriptFile)
        driver = std::make_unique<crease::DriverSession>(session->Runtime(), HostFrameRunner(*session),
                                                         std::cout, std::cerr);

    std::unique_ptr<FrameHook> hook;
    ScriptInterpreter* script = nullptr;
    if (!options->screenshot.empty()) {
        auto s = std::make_unique<ScriptInterpreter>(std::vector<std::string>{
            "frames " + std::to_string(options->frames), "screenshot " + options->screenshot});
        script = s.get();
        hook = std::move(s);
    } else if (scriptFile) {
        auto s = std::make_unique<ScriptInterpreter>(*scriptFile, *driver);
        script = s.get();
        hook = std::move(s);
    } else if (options->benchFrames == 0) {
        hook = std::make_unique<RealTimeHook>();
    }
    BenchHook* bench = nullptr;
    if (options->benchFrames > 0) {
        auto b = std::make_unique<BenchHook>(*session, std::move(hook), options->benchFrames);
        bench = b.get();
        hook = std::move(b);
    }
    int status = session->Run(*hook);
    if (!placementFile.empty() && !session->GetWindow().Fullscreen()) {
        const Window& w = session->GetWindow();
        SavePlacement(placementFile, {w.X(), w.Y(), w.WindowWidth(), w.WindowHeight()});
    }
    if (bench) {
        double presentBoot =
            Stopwatch::Now(CLOCK_BOOTTIME) - (Stopwatch::Now(CLOCK_MONOTONIC) - session->FirstPresentTime());
        PrintBench(*session, *bench, mainStart, presentBoot);
    }
    // A screenshot that could not be written is a failed run.
    if (!options->screenshot.empty() && script && script->Errors() > 0) status = 1;

    if (scriptFile) {
        // As the headless driver leaves them: a named file complete on disk, a temporary one committed
        // before its folder goes.
        hook.reset();
        driver.reset();
        session.reset();
        if (!temporaryData) prefs.Save();
        prefs.OpenInMemory();
    }
    return status;
}

}  // namespace crease::app
