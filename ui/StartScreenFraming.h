// While the start screen shows, the board is framed in the room that the screen's title, level
// strip, caption and buttons leave: above and below the board on a portrait screen, beside it on a
// landscape one. When the round starts the camera glides to the HUD's framing while the screen's
// parts slide away.
#pragma once

#include <cstdint>

#include "camera/CameraController.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vec2.h"

namespace crease {

class StartScreenFraming : public engine::Behaviour<StartScreenFraming> {
  public:
    // In canvas units of the screen's layout: the bands the portrait layout takes at the top (the
    // HUD's line, the title and the level strip) and at the bottom (the HUD's buttons, Play and the
    // caption); in landscape the HUD's bands and the columns at the sides.
    float portraitTop = 570.0f;
    float portraitBottom = 530.0f;
    float landscapeBand = 230.0f;
    float landscapeSide = 980.0f;
    float glideSeconds = 0.35f;

    // The room for a canvas of this size (canvas units), landscape as LandscapeAnchors has it.
    CameraController::ScreenRoom RoomFor(engine::Vec2 canvasSize) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool roundStarted = false;
    std::uint64_t startSubscription = 0;
};

}  // namespace crease
