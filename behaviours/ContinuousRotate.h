// Turns an object by a fixed angle every physics step.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vec3.h"

namespace crease {

class ContinuousRotate : public engine::Behaviour<ContinuousRotate> {
  public:
    engine::Vec3 rotation{0.0f, 1.0f, 0.0f};

    void FixedUpdate() override;
};

}  // namespace crease
