// Starts the game from the start screen's play button when the player holds it for more than half
// a second or slides sideways from it by more than 50 pixels.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace crease {

class DragStartListener : public engine::Behaviour<DragStartListener> {
  public:
    float initialTouchPosX = 0.0f;
    float finalTouchPosX = 0.0f;
    float timePressed = 0.0f;
    engine::Ref<engine::Button> playButton;
    bool pressed = false;

    // Bound to the play button's press.
    void Press();
    // Clicks the play button from code, then removes this listener.
    void StartGame();

    void Update() override;
};

}  // namespace crease
