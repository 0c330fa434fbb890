// Circles the scene's light slowly about the world origin and keeps it aimed there, so the shading
// of the board drifts a little over a long level, as daylight does.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace crease {

class DirectionalLightBhv : public engine::Behaviour<DirectionalLightBhv> {
  public:
    // Degrees per second about the axis (0, 1, -1) through the origin.
    float rotationSpeed = 1.0f;
    engine::Transform* _transform = nullptr;

    void Awake() override;
    void Update() override;
};

}  // namespace crease
