// Removes its object a fixed time after it starts: effects and pop-ups that must not pile up.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class SelfDestruct : public engine::Behaviour<SelfDestruct> {
  public:
    // Seconds of game time from the start call to the destruction.
    float time = 0.0f;

    void Start() override;
};

}  // namespace crease
