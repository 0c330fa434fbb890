// The runner mode's costs, headless: a frame of a round in play (the physics step with the player,
// twenty obstacles and the ragdoll's bodies), the generator building a level, and what a thousand
// reloads of the runner scene leave behind (peak_rss_growth_kb).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/RecordingHaptics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UISystem.h"
#include "flow/GameContent.h"
#include "flow/GameScenes.h"
#include "flow/PreferenceKeys.h"
#include "flow/RunState.h"
#include "runner/LevelGenerator.h"
#include "runner/Ragdoll.h"
#include "runner/RunnerRound.h"
#include "runner/RunnerScene.h"

namespace crease {
namespace {

long PeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

class HeadlessRunner {
  public:
    HeadlessRunner() {
        engine::Log::SetEcho(false);
        engine::Application::SetCurrent(
            std::make_unique<engine::Application>(std::make_unique<engine::HeadlessPlatform>()));
        engine::Haptics::SetCurrent(std::make_unique<engine::RecordingHaptics>());
        engine::PreferenceStore::Current().OpenInMemory();
        // A returning player: no consent screen in the way.
        engine::PreferenceStore::Current().SetInt(PreferenceKeys::EEACheck, 1);
        engine::Screen::SetResolution(540, 960);
        ResetRunState();
        runtime = std::make_unique<engine::Runtime>();
        std::shared_ptr<const GameContent> c = GameContent::Load();
        runtime->world().RegisterScene("Startup", [c](engine::World& w) { BuildStartupScene(w, c); });
        runtime->world().RegisterScene("Game", [c](engine::World& w) { BuildGameScene(w, c); });
        runtime->world().RegisterScene(RunnerSceneName, [c](engine::World& w) { BuildRunnerScene(w, c); });
        runtime->world().LoadSceneNow(0);
        runtime->RunFrames(3);
    }
    ~HeadlessRunner() {
        runtime.reset();
        ResetRunState();
        engine::Haptics::ResetCurrent();
        engine::Application::ResetCurrent();
        engine::AudioSystem::ResetCurrent();
        engine::Log::Clear();
    }
    void LoadRunner() {
        runtime->world().LoadScene(RunnerSceneName);
        runtime->RunFrames(2);
    }

    std::unique_ptr<engine::Runtime> runtime;
};

// Twenty obstacles a round: the generator's row of four, each a handful of moving parts and coins,
// is far sparser, so the row stored here is denser than any level draws.
void BM_RunnerFrame(benchmark::State& state) {
    HeadlessRunner game;
    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    std::string kinds;
    std::string positions;
    for (int i = 0; i < 20; ++i) {
        kinds += std::to_string(i % 4) + "/";
        positions += std::to_string(40 + i * 12) + "/";
    }
    prefs.SetInt(PreferenceKeys::RunnerLevel, 1);
    prefs.SetInt(PreferenceKeys::GeneratedLevel, 1);
    prefs.SetString(PreferenceKeys::LevelObstacles, kinds);
    prefs.SetString(PreferenceKeys::LevelPositions, positions);
    prefs.SetFloat(PreferenceKeys::LevelGroundLength, 100.0f);
    game.LoadRunner();
    if (auto play = engine::UISystem::FindClickable(game.runtime->world(), "Play"))
        game.runtime->PerformTap(*play);
    game.runtime->RunFrames(10);
    // The ragdoll's six bodies free as well, as after a fall.
    if (RunnerRound* round = RunnerRound::Instance.Get())
        if (Ragdoll* ragdoll = round->ragdoll.Get()) ragdoll->SetRagdoll(true, {0.0f, 1.0f, 3.0f});
    for (auto _ : state) game.runtime->Tick(1.0f / 60.0f);
}
BENCHMARK(BM_RunnerFrame)->Unit(benchmark::kMicrosecond);

void BM_GenerateLevel(benchmark::State& state) {
    HeadlessRunner game;
    game.LoadRunner();
    LevelGenerator* generator = game.runtime->world().FindObjectOfType<LevelGenerator>();
    if (!generator) {
        state.SkipWithError("no level generator in the runner scene");
        return;
    }
    for (auto _ : state) {
        generator->GenerateLevel();
        state.PauseTiming();
        game.runtime->RunFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateLevel)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_ThousandRunnerReloads(benchmark::State& state) {
    HeadlessRunner game;
    for (auto _ : state) {
        game.LoadRunner();
        game.runtime->RunFrames(20);
        const long before = PeakKb();
        for (int i = 0; i < 1000; ++i) game.LoadRunner();
        state.counters["peak_rss_growth_kb"] = static_cast<double>(PeakKb() - before);
        state.counters["objects"] = static_cast<double>(game.runtime->world().Objects().size());
    }
}
BENCHMARK(BM_ThousandRunnerReloads)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace crease
