// The game-over screen. Its texts are filled by whatever the scene wires to them; the screen itself
// only appears and disappears like every menu.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/Menu.h"

namespace crease {

class GameOverMenu : public engine::Behaviour<GameOverMenu, Menu> {
  public:
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> highScoreText;
    engine::Ref<engine::Text> levelText;
};

}  // namespace crease
