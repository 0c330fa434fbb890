// The cost of the game's frame around the board, headless: a whole level cycle (scene load, the
// play button, one fold, the win, the level-complete sequence, the reload), and what a thousand
// reloads leave behind. Figures are reported as counters:
//   load_cpu_ms_mean / load_cpu_ms_max  CPU time of the frame that builds the game scene
//   peak_rss_growth_kb, rss_growth_kb   growth of the peak and the current resident memory over
//                                       1,000 reloads
//   objects / subscribers / routines    what lives after the reloads, against after the first one
// and the idle frame of the largest shipped level (39, a full grid), played and left alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/RecordingHaptics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UISystem.h"
#include "flow/GameContent.h"
#include "flow/GameController.h"
#include "flow/GameScenes.h"
#include "flow/RunState.h"
#include "flow/ScoreManager.h"

namespace crease {
namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A figure of /proc/self/status in kB: "VmHWM:" the peak resident memory so far, "VmRSS:" the
// current one.
long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return 0;
}

// The game as the headless driver runs it, with the shipped content and a store in memory.
class HeadlessGame {
  public:
    HeadlessGame() {
        engine::Log::SetEcho(false);
        engine::Application::SetCurrent(
            std::make_unique<engine::Application>(std::make_unique<engine::HeadlessPlatform>()));
        engine::Haptics::SetCurrent(std::make_unique<engine::RecordingHaptics>());
        engine::PreferenceStore::Current().OpenInMemory();
        engine::Screen::SetResolution(540, 960);
        ResetRunState();
        runtime = std::make_unique<engine::Runtime>();
        content = GameContent::Load();
        auto c = content;
        runtime->world().RegisterScene("Startup", [c](engine::World& w) { BuildStartupScene(w, c); });
        runtime->world().RegisterScene("Game", [c](engine::World& w) { BuildGameScene(w, c); });
        runtime->world().LoadSceneNow(0);
        runtime->RunFrames(3);
    }
    ~HeadlessGame() {
        runtime.reset();
        ResetRunState();
        engine::Haptics::ResetCurrent();
        engine::Application::ResetCurrent();
        engine::AudioSystem::ResetCurrent();
        engine::Log::Clear();
    }

    engine::World& World() { return runtime->world(); }

    // Reloads the game scene at a level; the CPU seconds of the frame that builds it.
    double Reload(int level = 1) {
        engine::PreferenceStore::Current().SetInt("Level", level);
        World().LoadScene(1);
        const double start = CpuSeconds();
        runtime->Tick(1.0f / 60.0f);
        const double took = CpuSeconds() - start;
        runtime->Tick(1.0f / 60.0f);  // the scene's started calls
        return took;
    }

    // Play, fold "2 2" to one tile, and run the win sequence up to the reload it asks for.
    bool PlayLevelOne() {
        if (auto play = engine::UISystem::FindClickable(World(), "Play")) runtime->PerformTap(*play);
        engine::Camera* camera = engine::Camera::Main();
        const engine::Vec3 at = camera->WorldToScreenPoint({-0.5f, 0.0f, 0.0f});
        runtime->PerformSwipe({at.x, at.y}, {-200.0f, 0.0f});
        // Counted by the scene-loaded event: a new controller may well sit at the old one's address.
        int loads = 0;
        const std::uint64_t id = GameController::OnSceneLoadedEvent.Add([&loads] { ++loads; });
        for (int i = 0; i < 6 * 60 && loads == 0; ++i) runtime->Tick(1.0f / 60.0f);
        GameController::OnSceneLoadedEvent.Remove(id);
        return loads == 1 && ScoreManager::Level == 2;
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<const GameContent> content;
};

std::size_t Subscribers() {
    std::size_t n = 0;
    for (GameController::Event* e :
         {&GameController::OnSceneLoadedEvent, &GameController::OnStartGameEvent,
          &GameController::OnLevelEndStartEvent, &GameController::OnLevelEndCompleteEvent,
          &GameController::OnLevelCompleteEvent, &GameController::OnGameOverEvent,
          &GameController::OnRoundEndedEvent, &GameController::OnRevivedEvent})
        n += e->Count();
    return n;
}

void BM_LevelCycle(benchmark::State& state) {
    HeadlessGame game;
    double loadTotal = 0.0;
    double loadMax = 0.0;
    std::int64_t cycles = 0;
    for (auto _ : state) {
        const double load = game.Reload();
        loadTotal += load;
        loadMax = std::max(loadMax, load);
        ++cycles;
        if (!game.PlayLevelOne()) {
            state.SkipWithError("the fold did not win the level and reload the game scene");
            break;
        }
    }
    state.counters["load_cpu_ms_mean"] = loadTotal / static_cast<double>(cycles) * 1000.0;
    state.counters["load_cpu_ms_max"] = loadMax * 1000.0;
}
BENCHMARK(BM_LevelCycle)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ThousandReloads(benchmark::State& state) {
    HeadlessGame game;
    // Warm up: first-use allocations (pools, clip caches, the log) are not growth.
    for (int i = 0; i < 50; ++i) game.Reload();
    const std::size_t objects = game.World().ObjectCount();
    const std::size_t subscribers = Subscribers();
    const std::size_t routines = game.World().RunningRoutineCount();
    const std::size_t entities = engine::EntityRegistry::LiveCount();
    const long peakBefore = StatusKb("VmHWM:");
    const long rssBefore = StatusKb("VmRSS:");
    double loadTotal = 0.0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) loadTotal += game.Reload();
    state.counters["peak_rss_growth_kb"] = static_cast<double>(StatusKb("VmHWM:") - peakBefore);
    state.counters["rss_growth_kb"] = static_cast<double>(StatusKb("VmRSS:") - rssBefore);
    // Seconds over 1,000 reloads, as milliseconds per reload.
    state.counters["load_cpu_ms_mean"] = loadTotal;
    state.counters["objects_delta"] =
        static_cast<double>(game.World().ObjectCount()) - static_cast<double>(objects);
    state.counters["subscribers_delta"] =
        static_cast<double>(Subscribers()) - static_cast<double>(subscribers);
    state.counters["routines_delta"] =
        static_cast<double>(game.World().RunningRoutineCount()) - static_cast<double>(routines);
    state.counters["entities_delta"] =
        static_cast<double>(engine::EntityRegistry::LiveCount()) - static_cast<double>(entities);
}
void BM_IdleFrameOfTheLargestLevel(benchmark::State& state) {
    HeadlessGame game;
    game.Reload(39);
    if (auto play = engine::UISystem::FindClickable(game.World(), "Play")) game.runtime->PerformTap(*play);
    game.runtime->RunFrames(120);  // the start screen's parts are gone, the board is framed
    if (ScoreManager::Level != 39) state.SkipWithError("level 39 did not load");
    for (auto _ : state) game.runtime->Tick(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(game.World().ObjectCount());
}
BENCHMARK(BM_IdleFrameOfTheLargestLevel)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ThousandReloads)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace crease
