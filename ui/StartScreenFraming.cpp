// The start screen's framing of the board.
#include "ui/StartScreenFraming.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "flow/GameController.h"
#include "ui/LandscapeAnchors.h"

namespace crease {

CameraController::ScreenRoom StartScreenFraming::RoomFor(engine::Vec2 canvas) const {
    if (canvas.x <= 0.0f || canvas.y <= 0.0f) return {};
    if (canvas.x >= LandscapeAnchors::DefaultMinAspect * canvas.y)
        return {landscapeBand / canvas.y, landscapeBand / canvas.y, landscapeSide / canvas.x,
                landscapeSide / canvas.x};
    return {portraitTop / canvas.y, portraitBottom / canvas.y, 0.0f, 0.0f};
}

void StartScreenFraming::Awake() {
    // Subscribed before the controller starts, so that a round started at once (autoStart) is
    // seen and the start screen's framing never asked for.
    startSubscription = GameController::OnStartGameEvent.Add(
        [this] {
            roundStarted = true;
            if (CameraController* camera = CameraController::Instance.Get())
                camera->FrameForRound(glideSeconds);
        },
        this);
}

void StartScreenFraming::Start() {
    if (roundStarted) return;
    CameraController* camera = CameraController::Instance.Get();
    const engine::Canvas* canvas = gameObject()->GetComponent<engine::Canvas>();
    if (!camera || !canvas) return;
    camera->FrameAround(RoomFor(canvas->Size()));
}

void StartScreenFraming::OnDestroy() {
    GameController::OnStartGameEvent.Remove(startSubscription);
}

}  // namespace crease
