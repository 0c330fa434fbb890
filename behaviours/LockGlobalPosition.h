// Pins chosen world axes of an object's position while the rest follows its parent.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vec3.h"

namespace crease {

class LockGlobalPosition : public engine::Behaviour<LockGlobalPosition> {
  public:
    bool x = false;
    bool y = false;
    bool z = false;
    engine::Vec3 relativeToParentGlobalPos;
    engine::Vec3 initial_GlobalPos;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace crease
