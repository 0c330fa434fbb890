// Eases the global time scale toward a target, a fixed fraction of the gap per frame, and keeps the
// physics step in proportion so that slowed physics stays smooth. Stops itself on arrival.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class TimeScaleLerper : public engine::Behaviour<TimeScaleLerper> {
  public:
    static constexpr float NominalPhysicsStep = 0.016666668f;
    // A fifth of the nominal step.
    static constexpr float MinPhysicsStep = 0.0033333336f;
    // Closer than this the scale is put on the target: the last millionth of a gap takes hundreds of
    // frames to close by fractions and is never seen.
    static constexpr float SnapGap = 1e-6f;

    float targetTimeScale = 1.0f;
    float lerpSpeed = 0.1f;

    void LerpTimeScale(float time);

    void Update() override;
};

}  // namespace crease
