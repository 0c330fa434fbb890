// Spins an object about one of its own axes.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class Rotate : public engine::Behaviour<Rotate> {
  public:
    enum class WhichWayToRotate { AroundX = 0, AroundY = 1, AroundZ = 2 };

    float RotationSpeed = 10.0f;
    WhichWayToRotate Way = WhichWayToRotate::AroundX;

    void Update() override;
};

}  // namespace crease
