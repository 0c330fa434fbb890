// Sliding steering.
#include "runner/SlidingPlayerMovement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "services/InputController.h"

namespace crease {

// Runs one physics step of sliding: x is eased directly on the transform towards the steering
// value, while the forward speed goes through the body, whose vertical velocity is kept so that
// falling still works.
void SlidingPlayerMovement::FixedUpdate() {
    engine::Rigidbody* body = rb.Get();
    if (!body) return;
    const float dt = engine::Time::FixedDeltaTime();
    const InputController* input = InputController::Instance.Get();
    const float s = input ? input->inputValue.x : 0.0f;
    engine::Transform& t = gameObject()->transform;

    lerping_Velocity.z +=
        (forwardSpeed - lerping_Velocity.z) * std::clamp(forwardAccelerationLerpSpeed * dt, 0.0f, 1.0f);
    engine::Vec3 p = t.Position();
    p.x += (s - p.x) * std::clamp(slidingLerpSpeed * dt, 0.0f, 1.0f);
    t.SetPosition(p);
    body->SetVelocity({0.0f, body->Velocity().y, lerping_Velocity.z});

    // With 0.5 units left to slide and the defaults, 2.5 sideways against 15 forward leans about 9
    // degrees.
    const engine::Vec3 facing{(s - p.x) * yRotationAmount, 0.0f, body->Velocity().z};
    // A zero vector has no direction to look along.
    if (facing.Magnitude() <= 1e-5f)
        t.SetRotation(engine::Quat::Identity());
    else
        t.SetRotation(engine::Quat::LookRotation(facing.Normalized()));
}

}  // namespace crease
