// The ragdoll switch.
#include "runner/Ragdoll.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace crease {

// Start gathers the child bodies and the colliders that are not ignored, and SetRagdoll switches
// them together: bodies kinematic and colliders off, or the reverse. SetVelocity and
// AddExplosionForce work on the same gathered bodies, so one added later is not reached until
// Start runs again.
void Ragdoll::Start() {
    rigidbodies.clear();
    // Those on active objects, switched on or off: an authored-off limb collider is what the
    // ragdoll switches on.
    for (engine::Rigidbody* rb : gameObject()->GetComponentsInChildren<engine::Rigidbody>())
        rigidbodies.emplace_back(rb);
    colliders.clear();
    for (engine::Collider* c : gameObject()->GetComponentsInChildren<engine::Collider>()) {
        const bool ignored =
            std::any_of(ignoreColliders.begin(), ignoreColliders.end(),
                        [c](const engine::Ref<engine::Collider>& r) { return r.Get() == c; });
        if (!ignored) colliders.emplace_back(c);
    }
    SetRagdoll(false, {});
}

void Ragdoll::SetRagdoll(bool value, engine::Vec3 velocity) {
    // Asking for the current state returns at once, and the velocity passed with it is dropped.
    if (value == isRagdoll) return;
    isRagdoll = value;
    for (const auto& rb : rigidbodies)
        if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(!value);
    for (const auto& c : colliders)
        if (engine::Collider* collider = c.Get()) collider->SetEnabled(value);
    // Comes after the bodies have left kinematic mode. A zero velocity means none was given and
    // leaves their motion as it is.
    if (velocity.Magnitude() > 0.0f) SetVelocity(velocity);
}

void Ragdoll::SetVelocity(engine::Vec3 velocity) {
    for (const auto& rb : rigidbodies)
        if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(velocity);
}

void Ragdoll::AddExplosionForce(engine::Vec3 origin, float force, float blastRadius) {
    for (const auto& rb : rigidbodies)
        if (engine::Rigidbody* body = rb.Get()) body->AddExplosionForce(force, origin, blastRadius);
}

// Looks up the first body found among the children afresh instead of using the gathered list, so
// it also works before Start; without a body it gives zero.
engine::Vec3 Ragdoll::GetVelocity() const {
    const auto* rb = gameObject()->GetComponentInChildren<engine::Rigidbody>();
    return rb ? rb->Velocity() : engine::Vec3{};
}

}  // namespace crease
