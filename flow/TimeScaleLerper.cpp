// Time-scale easing.
#include "flow/TimeScaleLerper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace crease {

// LerpTimeScale only stores the target and wakes the component. Update does the easing and reads
// the current scale back from engine::Time each frame, so a scale set elsewhere in between becomes
// the new starting point.
void TimeScaleLerper::LerpTimeScale(float time) {
    targetTimeScale = time;
    SetEnabled(true);
}

void TimeScaleLerper::Update() {
    float scale = engine::Time::TimeScale();
    scale = scale + (targetTimeScale - scale) * std::clamp(lerpSpeed, 0.0f, 1.0f);
    if (std::fabs(targetTimeScale - scale) < SnapGap) scale = targetTimeScale;
    engine::Time::SetTimeScale(scale);
    // Below a scale of 0.2 the lower bound takes over, so easing to 0 never asks for a zero step.
    engine::Time::SetFixedDeltaTime(std::clamp(scale * NominalPhysicsStep, MinPhysicsStep, 1.0f));
    if (engine::Mathf::Approximately(scale, targetTimeScale)) SetEnabled(false);
}

}  // namespace crease
