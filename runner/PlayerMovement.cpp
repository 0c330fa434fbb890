// Heading steering.
#include "runner/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "services/InputController.h"

namespace crease {

namespace {

// FixedUpdate passes the body and tuning fields to HeadingStep, which turns the transform first
// and then sends the body along its new forward direction. Without a body the step does nothing;
// PlayerMovement finds its own in Start, while YRotationPlayerMovement needs `rb` assigned. With
// no InputController, steering is 0 and the heading returns to `initialRotation`.
float Steering() {
    const InputController* input = InputController::Instance.Get();
    return input ? input->inputValue.x : 0.0f;
}

float Clamp01(float f) {
    return std::clamp(f, 0.0f, 1.0f);
}

}  // namespace

void HeadingStep(engine::Transform& transform, engine::Rigidbody& rb, const engine::Quat& initialRotation,
                 float turnSensitivity, float turnLerpSpeed, float speed, float accelerationLerpSpeed,
                 float dt) {
    const engine::Quat target =
        initialRotation * engine::Quat::AngleAxis(Steering() * turnSensitivity, {0, 1, 0});
    // The clamp stops a long step from overshooting. At a turn speed of 20 and a step of 1/60, a
    // third of the turn is made.
    transform.SetRotation(engine::Quat::Lerp(transform.Rotation(), target, Clamp01(turnLerpSpeed * dt)));
    const engine::Vec3 velocity = rb.Velocity();
    float v = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    // From rest toward 15, at rate 10 and a step of 1/60, the first step gives 2.5.
    v = v + (speed - v) * Clamp01(accelerationLerpSpeed * dt);
    rb.SetVelocity(transform.Forward() * v);
}

void PlayerMovement::Start() {
    rb = gameObject()->GetComponent<engine::Rigidbody>();
}

void PlayerMovement::Update() {
    if (engine::Input::GetMouseButtonUp(0)) initialRotation = gameObject()->transform.Rotation();
}

template <class T>
void HeadingMovement<T>::FixedUpdate() {
    if (engine::Rigidbody* body = rb.Get())
        HeadingStep(this->gameObject()->transform, *body, initialRotation, turnSensitivity, turnLerpSpeed,
                    speed, accelerationLerpSpeed, engine::Time::FixedDeltaTime());
}

// The template's body is in this source file, so each movement type needs its own instantiation
// here to link.
template class HeadingMovement<PlayerMovement>;
template class HeadingMovement<YRotationPlayerMovement>;

}  // namespace crease
