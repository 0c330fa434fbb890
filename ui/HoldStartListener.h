// Clicks the play button when the player holds the pointer down anywhere for more than 0.3 s; once
// per press, and again after a release.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace crease {

class HoldStartListener : public engine::Behaviour<HoldStartListener> {
  public:
    float timePressed = 0.0f;
    engine::Ref<engine::Button> playButton;

    void Update() override;
};

}  // namespace crease
