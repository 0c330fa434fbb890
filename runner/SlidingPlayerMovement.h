// Steering by sliding: the steering value is a target x position in world units; the player slides
// towards it at a forward speed that eases to `forwardSpeed`, leaning into the slide.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Rigidbody.h"

namespace crease {

class SlidingPlayerMovement : public engine::Behaviour<SlidingPlayerMovement> {
  public:
    engine::Ref<engine::Rigidbody> rb;
    float forwardSpeed = 15.0f;
    float forwardAccelerationLerpSpeed = 10.0f;
    float slidingLerpSpeed = 20.0f;
    float yRotationAmount = 5.0f;
    engine::Vec3 lerping_Velocity;

    void FixedUpdate() override;
};

}  // namespace crease
