#include "flow/GameApp.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace crease {

void LaunchGame(engine::World& world, const LaunchOptions& options) {
    engine::Random::Seed(options.seed);
    // The scenes grow with the game; the start-up scene hands over to the game scene at once.
    world.RegisterScene("Startup", [](engine::World& w) { w.LoadScene(1); });
    world.RegisterScene("Game", [](engine::World& w) { w.CreateObject("Tiles"); });
    world.LoadSceneNow(0);
}

}  // namespace crease
