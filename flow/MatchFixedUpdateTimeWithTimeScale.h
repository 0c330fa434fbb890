// Follows whatever time scale is set and keeps the physics step in proportion to it.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class MatchFixedUpdateTimeWithTimeScale : public engine::Behaviour<MatchFixedUpdateTimeWithTimeScale> {
  public:
    static constexpr float NominalPhysicsStep = 0.016666668f;
    // A tenth of the nominal step.
    static constexpr float MinPhysicsStep = 0.0016666668f;

    // The time scale last seen.
    float timeScale = 1.0f;

    void Update() override;
};

}  // namespace crease
