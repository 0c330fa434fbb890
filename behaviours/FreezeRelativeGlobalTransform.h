// Keeps the world placement an object was created with, whatever its parent does.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace crease {

class FreezeRelativeGlobalTransform : public engine::Behaviour<FreezeRelativeGlobalTransform> {
  public:
    engine::Quat rotation = engine::Quat::Identity();
    engine::Vec3 position;
    engine::Vec3 scale{1.0f, 1.0f, 1.0f};

    void Awake() override;
    void Update() override;
};

}  // namespace crease
