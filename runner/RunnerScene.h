// The runner mode's scene, as the editor would have authored it: a track the level generator
// stretches and fills with obstacles, a player steered by dragging, coins, water, a finish flag, a
// camera that follows from behind, the start screen with the upgrade panel, and a small HUD.
#pragma once

#include <memory>

#include "engine/core/World.h"

namespace crease {

struct GameContent;

inline constexpr const char* RunnerSceneName = "Runner";
inline constexpr int RunnerSceneIndex = 2;

void BuildRunnerScene(engine::World& world, const std::shared_ptr<const GameContent>& content);

// The start screen's `Runner` button, which opens the runner mode.
void AddRunnerButton(engine::World& world);

// The generated rows of the loaded runner level, as the level code stores them; empty outside
// the runner mode.
std::string RunnerLevelCode(const engine::World& world);

}  // namespace crease
