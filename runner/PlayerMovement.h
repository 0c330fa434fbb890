// Steering by heading: the steering value turns the player about the vertical axis, relative to a
// heading, at a speed that eases to `speed`. PlayerMovement makes the current heading the new
// straight-ahead each time the touch is released; YRotationPlayerMovement always steers from its
// fixed `initialRotation`.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"

namespace crease {

// The heading step both movements share.
void HeadingStep(engine::Transform& transform, engine::Rigidbody& rb, const engine::Quat& initialRotation,
                 float turnSensitivity, float turnLerpSpeed, float speed, float accelerationLerpSpeed,
                 float dt);

// The fields and the physics step of a heading movement.
template <class T>
class HeadingMovement : public engine::Behaviour<T> {
  public:
    engine::Ref<engine::Rigidbody> rb;
    float speed = 15.0f;
    float turnSensitivity = 90.0f;
    float turnLerpSpeed = 20.0f;
    float accelerationLerpSpeed = 10.0f;
    engine::Quat initialRotation = engine::Quat::Identity();

    void FixedUpdate() override;
};

class PlayerMovement : public HeadingMovement<PlayerMovement> {
  public:
    void Start() override;
    void Update() override;
};

class YRotationPlayerMovement : public HeadingMovement<YRotationPlayerMovement> {};

}  // namespace crease
