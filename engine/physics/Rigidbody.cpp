/*
 * Passes a scene object's body settings, velocities and forces on to the physics world, addressed
 * by the id of the collider on the same object. Every call looks up the current physics system and
 * that collider afresh, so nothing cached here can go stale. With either one absent, setters
 * change at most their own field, and getters return a resting value.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

// Null when there is no object, no collider on it, or a collider whose physics id isn't valid.
// Callers test this one result before they use the id.
Collider* Rigidbody::BodyCollider() const {
    Collider* c = gameObject() ? gameObject()->GetComponent<Collider>() : nullptr;
    return c && c->PhysicsId().IsValid() ? c : nullptr;
}

void Rigidbody::OnEnable() {
    if (auto* s = PhysicsSystem::Current()) s->RefreshBody(gameObject());
}

void Rigidbody::OnDisable() {
    // The collider stays in the world as a static shape, as it would without a body.
    if (auto* s = PhysicsSystem::Current(); s && gameObject())
        if (Collider* c = BodyCollider(); c && s->World3D().HasBody(c->PhysicsId()))
            s->World3D().RemoveRigidBody(c->PhysicsId());
}

// The field is written first and unconditionally, so the setting is kept even while no body exists
// in the world to receive it.
void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (auto* s = PhysicsSystem::Current())
        if (Collider* c = BodyCollider(); c && s->World3D().HasBody(c->PhysicsId()))
            s->World3D().SetKinematic(c->PhysicsId(), kinematic);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (auto* s = PhysicsSystem::Current())
        if (Collider* c = BodyCollider(); c && s->World3D().HasBody(c->PhysicsId()))
            s->World3D().SetUseGravity(c->PhysicsId(), useGravity);
}

Vec3 Rigidbody::Velocity() const {
    auto* s = PhysicsSystem::Current();
    Collider* c = BodyCollider();
    return s && c ? s->World3D().GetVelocity(c->PhysicsId()) : Vec3{};
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (auto* s = PhysicsSystem::Current())
        if (Collider* c = BodyCollider()) s->World3D().SetVelocity(c->PhysicsId(), v);
}

Vec3 Rigidbody::AngularVelocity() const {
    auto* s = PhysicsSystem::Current();
    Collider* c = BodyCollider();
    return s && c ? s->World3D().GetAngularVelocity(c->PhysicsId()) : Vec3{};
}

void Rigidbody::SetAngularVelocity(const Vec3& v) {
    if (auto* s = PhysicsSystem::Current())
        if (Collider* c = BodyCollider()) s->World3D().SetAngularVelocity(c->PhysicsId(), v);
}

void Rigidbody::AddForce(const Vec3& force) {
    if (auto* s = PhysicsSystem::Current())
        if (Collider* c = BodyCollider()) s->World3D().AddForce(c->PhysicsId(), force);
}

void Rigidbody::AddImpulse(const Vec3& impulse) {
    if (auto* s = PhysicsSystem::Current())
        if (Collider* c = BodyCollider()) s->World3D().AddImpulse(c->PhysicsId(), impulse);
}

// Poses are synced before the impulse because it depends on where the body is relative to origin.
// An object moved since the last sync would otherwise be pushed from its old place.
void Rigidbody::AddExplosionForce(float force, const Vec3& origin, float radius) {
    if (auto* s = PhysicsSystem::Current()) {
        s->SyncPoses();
        if (Collider* c = BodyCollider())
            s->World3D().AddExplosionForce(c->PhysicsId(), force, origin, radius);
    }
}

// Without a system or a registered collider the answer is true: nothing is being simulated, so it
// counts as at rest.
bool Rigidbody::IsSleeping() const {
    auto* s = PhysicsSystem::Current();
    Collider* c = BodyCollider();
    return s && c ? s->World3D().IsSleeping(c->PhysicsId()) : true;
}

void Rigidbody::WakeUp() {
    if (auto* s = PhysicsSystem::Current())
        if (Collider* c = BodyCollider()) s->World3D().WakeUp(c->PhysicsId());
}

}  // namespace engine
