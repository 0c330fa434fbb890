// The game's two scenes, as the editor would have authored them.
//
// Start-up (build index 0): the persistent services (vibration, sound, the advert facade), a main
// camera and the start-up manager, which writes the first-run defaults and loads the game scene.
//
// Game (build index 1), loaded once per round: the score service (created before the controller,
// which reads the level number when it is created), the board pieces and the camera rig, the game
// controller with the settings record and the level catalogue, the start screen, the HUD, the coin
// counter, and the templates of the settings, game-over and revive menus, the pre-round pop-ups,
// the fade and the confetti.
#pragma once

#include <memory>

#include "engine/core/World.h"
#include "flow/GameContent.h"

namespace crease {

void BuildStartupScene(engine::World& world, const std::shared_ptr<const GameContent>& content);
void BuildGameScene(engine::World& world, const std::shared_ptr<const GameContent>& content);

}  // namespace crease
