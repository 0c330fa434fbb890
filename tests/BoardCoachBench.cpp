// What the HUD's dead-end check and hints cost. Counters:
//   advice_ms_max / advice_ms_mean  the advisor's search for the start of every shipped level, on
//                                   the worker (the later boards of a level are smaller searches)
//   frame_us                        main-thread CPU time of one frame of the largest shipped board,
//                                   with a check in flight (BM_FrameDuringCheck) or none
//                                   (BM_FrameAtRest); the difference is what a check costs a frame
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/RecordingHaptics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "flow/FoldAdvisor.h"
#include "flow/GameContent.h"
#include "flow/GameScenes.h"
#include "flow/LevelCatalogueFile.h"
#include "flow/RunState.h"
#include "tools/lib/SolverAdvice.h"

namespace crease {
namespace {

const std::string Assets = std::string(CREASE_SOURCE_DIR) + "/assets/";

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_AdviceForShippedBoards(benchmark::State& state) {
    const LevelCatalogueLoad catalogue = LoadLevelCatalogueFile(Assets + "data/LevelsData.json");
    std::vector<std::vector<BoardTile>> boards;
    for (const LevelCatalogueEntry& entry : catalogue.levels)
        if (LevelParseResult parsed = LoadLevelFile(Assets + entry.file); parsed.Ok())
            boards.push_back(parsed.level->tiles);
    const FoldAdvisor::Solve solve = SolverAdvice();
    double worst = 0, total = 0;
    std::int64_t count = 0;
    for (auto _ : state) {
        for (const std::vector<BoardTile>& board : boards) {
            const auto start = std::chrono::steady_clock::now();
            FoldAdvice advice = solve(board);
            benchmark::DoNotOptimize(advice);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
            total += ms;
            ++count;
        }
    }
    state.counters["advice_ms_max"] = worst;
    state.counters["advice_ms_mean"] = total / static_cast<double>(count);
}
BENCHMARK(BM_AdviceForShippedBoards)->Unit(benchmark::kMillisecond)->Iterations(5);

// The largest shipped board in play, headless; `busy` makes every search take as long as the
// worker is told to keep searching, so that the frames measured all fall inside one check.
class CoachedGame {
  public:
    explicit CoachedGame(std::atomic<bool>* busy) {
        engine::Log::SetEcho(false);
        engine::Application::SetCurrent(
            std::make_unique<engine::Application>(std::make_unique<engine::HeadlessPlatform>()));
        engine::Haptics::SetCurrent(std::make_unique<engine::RecordingHaptics>());
        engine::PreferenceStore::Current().OpenInMemory();
        engine::Screen::SetResolution(540, 960);
        ResetRunState();
        FoldAdvisor::Solve solve = SolverAdvice();
        FoldAdvisor::Install([solve, busy](const std::vector<BoardTile>& tiles) {
            FoldAdvice advice = solve(tiles);
            while (busy && busy->load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            return advice;
        });
        runtime = std::make_unique<engine::Runtime>();
        std::shared_ptr<const GameContent> content = GameContent::Load(Assets + "levels/39-grid.txt");
        runtime->world().RegisterScene("Startup",
                                       [content](engine::World& w) { BuildStartupScene(w, content); });
        runtime->world().RegisterScene("Game", [content](engine::World& w) { BuildGameScene(w, content); });
        runtime->world().LoadSceneNow(0);
        runtime->RunFrames(5);
    }
    ~CoachedGame() {
        runtime.reset();
        FoldAdvisor::Shutdown();
        ResetRunState();
        engine::Haptics::ResetCurrent();
        engine::Application::ResetCurrent();
        engine::AudioSystem::ResetCurrent();
        engine::Log::Clear();
    }

    double Frame() {
        const double start = ThreadCpuSeconds();
        runtime->Tick(1.0f / 60.0f);
        return ThreadCpuSeconds() - start;
    }

    std::unique_ptr<engine::Runtime> runtime;
};

void FrameBench(benchmark::State& state, bool duringCheck) {
    std::atomic<bool> busy{duringCheck};
    double total = 0;
    std::int64_t frames = 0;
    {
        CoachedGame game(&busy);
        if (!duringCheck) FoldAdvisor::WaitIdle();
        for (auto _ : state) {
            total += game.Frame();
            ++frames;
        }
        busy = false;
    }
    state.counters["frame_us"] = total / static_cast<double>(frames) * 1e6;
}

void BM_FrameDuringCheck(benchmark::State& state) {
    FrameBench(state, true);
}
void BM_FrameAtRest(benchmark::State& state) {
    FrameBench(state, false);
}
BENCHMARK(BM_FrameDuringCheck)->Iterations(2000);
BENCHMARK(BM_FrameAtRest)->Iterations(2000);

}  // namespace
}  // namespace crease
