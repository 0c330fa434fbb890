// The game's entry point: reads the run's content, opens the player's preferences, registers the
// two scenes and loads the start-up scene.
#include "flow/GameApp.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/Constants.h"
#include "flow/GameContent.h"
#include "flow/GameScenes.h"

namespace crease {

void LaunchGame(engine::World& world, const LaunchOptions& options) {
    engine::Random::Seed(options.seed);

    engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    if (!options.prefsPath.empty()) {
        prefs.Open(options.prefsPath);
    } else if (!options.headless && !prefs.IsFileBacked()) {
        // Headless runs without a file keep whatever store the driver set up (a fresh one), so that
        // scripts never touch the player's saves.
        if (std::string path = engine::PreferenceStore::DefaultPath(); !path.empty()) prefs.Open(path);
    }

    // The links the settings screen opens; anything else is refused by the application services.
    engine::Application& app = engine::Application::Current();
    std::vector<std::string> schemes = app.AllowedAppSchemes();
    for (std::string_view scheme : Constants::AllowedAppSchemes)
        if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) schemes.emplace_back(scheme);
    app.SetAllowedAppSchemes(schemes);

    std::shared_ptr<const GameContent> content = GameContent::Load(options.levelFile);
    world.RegisterScene("Startup", [content](engine::World& w) { BuildStartupScene(w, content); });
    world.RegisterScene("Game", [content](engine::World& w) { BuildGameScene(w, content); });
    world.LoadSceneNow(0);
}

}  // namespace crease
