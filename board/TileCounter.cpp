// The registry's per-frame win check. It runs one second late on purpose: the last merge's effect
// and haptic play out before the level-complete sequence takes over the screen.
#include "board/TileCounter.h"

#include "flow/GameController.h"

namespace crease {

void TileCounter::Awake() {
    Instance = this;
    RegisterInvokable("Win", [this] { Win(); });
}

void TileCounter::Update() {
    // One call per frame, each one second after the frame that scheduled it; the game controller
    // completes a level once and ignores the calls after that.
    Invoke("Win", 1.0f);
}

void TileCounter::Win() {
    if (playableTiles.size() != 1) return;
    // A board without a game controller (a tool's scene) has no one to tell.
    if (GameController* controller = GameController::Instance.Get()) controller->LevelComplete();
}

}  // namespace crease
