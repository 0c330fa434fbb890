// Steering by heading: the steering value turns the player about the vertical axis, relative to a
// heading that releasing the touch resets to the current one, at a speed that eases to `speed`.
// YRotationPlayerMovement is the same with a heading that never changes.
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

class PlayerMovement : public engine::Behaviour<PlayerMovement> {
  public:
    engine::Ref<engine::Rigidbody> rb;
    float speed = 15.0f;
    float turnSensitivity = 90.0f;
    float turnLerpSpeed = 20.0f;
    float accelerationLerpSpeed = 10.0f;
    engine::Quat initialRotation = engine::Quat::Identity();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

class YRotationPlayerMovement : public engine::Behaviour<YRotationPlayerMovement> {
  public:
    engine::Ref<engine::Rigidbody> rb;
    float speed = 15.0f;
    float turnSensitivity = 90.0f;
    float turnLerpSpeed = 20.0f;
    float accelerationLerpSpeed = 10.0f;
    engine::Quat initialRotation = engine::Quat::Identity();

    void FixedUpdate() override;
};

}  // namespace crease
