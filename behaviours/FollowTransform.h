// Keeps an object at a fixed offset from another.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace crease {

class FollowTransform : public engine::Behaviour<FollowTransform> {
  public:
    engine::Ref<engine::GameObject> transformToFollow;
    engine::Vec3 followPosition;

    void Update() override;
    void SetFollowPosition(engine::Vec3 offset) { followPosition = offset; }
};

}  // namespace crease
