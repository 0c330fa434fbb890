// The game's entry point: what the desktop front end and the headless driver call to put Crease
// into a world. It registers the game's scenes and services and loads the first scene.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "flow/FoldAdvisor.h"

namespace crease {

struct LaunchOptions {
    // The preference file; empty means the player's data folder (or a temporary one when headless).
    std::string prefsPath;
    std::uint32_t seed = 1;
    // When set, this one level file is the whole level catalogue.
    std::string levelFile;
    bool headless = false;
    // The search behind the HUD's dead-end check and hints; none plays without them.
    FoldAdvisor::Solve solve;
    // When set, what is played is recorded into this file (see PlayRecording.h).
    std::string recordPath;
    // Reload the level on the board when its file changes on disk (see LevelWatcher).
    bool watch = false;
};

// Registers the scenes (build index 0: start-up, 1: game) and loads the start-up scene at once.
void LaunchGame(engine::World& world, const LaunchOptions& options);

}  // namespace crease
