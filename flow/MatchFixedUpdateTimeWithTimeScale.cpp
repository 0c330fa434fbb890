// Physics step following the time scale.
#include "flow/MatchFixedUpdateTimeWithTimeScale.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace crease {

// Recomputes the fixed step only when the time scale moves: scale 0.5 gives about 0.00833, while
// scale 0 is held at MinPhysicsStep.
void MatchFixedUpdateTimeWithTimeScale::Update() {
    const float scale = engine::Time::TimeScale();
    if (engine::Mathf::Approximately(scale, timeScale)) return;
    timeScale = scale;
    engine::Time::SetFixedDeltaTime(std::clamp(timeScale * NominalPhysicsStep, MinPhysicsStep, 1.0f));
}

}  // namespace crease
