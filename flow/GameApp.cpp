// The game's entry point: reads the run's content, opens the player's preferences, registers the
// two scenes and loads the start-up scene.
#include "flow/GameApp.h"

#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/GameContent.h"
#include "flow/GameScenes.h"
#include "flow/LevelWatcher.h"
#include "flow/PlayRecording.h"
#include "flow/RunState.h"
#include "runner/RunnerScene.h"

namespace crease {

void LaunchGame(engine::World& world, const LaunchOptions& options) {
    // A launch is an application start: whatever an earlier run in this process left in the static
    // state (the driver's tests play several runs) is gone.
    ResetRunState();
    engine::Random::Seed(options.seed);
    FoldAdvisor::Install(options.solve);
    PlayRecorder::Begin(options.recordPath);

    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    if (!options.prefsPath.empty()) {
        if (!prefs.IsFileBacked() || prefs.Path() != options.prefsPath) prefs.Open(options.prefsPath);
    } else if (!options.headless && !prefs.IsFileBacked()) {
        // Headless runs without a file keep whatever store the driver set up (a fresh one), so that
        // scripts never touch the player's saves.
        if (std::string path = engine::PreferenceStore::DefaultPath(); !path.empty()) prefs.Open(path);
    }

    std::shared_ptr<GameContent> loaded = GameContent::Load(options.levelFile);
    LevelWatcher::Begin(options.watch ? loaded : nullptr);
    std::shared_ptr<const GameContent> content = loaded;
    world.RegisterScene("Startup", [content](engine::World& w) { BuildStartupScene(w, content); });
    world.RegisterScene("Game", [content](engine::World& w) { BuildGameScene(w, content); });
    world.RegisterScene(RunnerSceneName, [content](engine::World& w) { BuildRunnerScene(w, content); });
    world.LoadSceneNow(0);
}

}  // namespace crease
