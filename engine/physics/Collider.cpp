/*
 * Ties a 3D collider's life to the current physics system: enabling registers it, disabling
 * unregisters it, and a move queues it for a pose update. Describe() turns the component's fields
 * into a shape description, setting isTrigger separately because the shape factories take only
 * geometry.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr;
}

void Collider::Refresh() {
    // Without a valid id the call does nothing.
    if (auto* s = PhysicsSystem::Current(); s && id_.IsValid()) s->Refresh(this);
}

void Collider::OnTransformChanged() {
    // The flag keeps a collider that moves several times between updates from being queued twice.
    if (system_ && !poseDirty_) system_->PoseChanged(this);
}

void Collider::OnEnable() {
    if (auto* s = PhysicsSystem::Current()) {
        s->Register(this);
    } else {
        Log::Warning("Collider on \"" + gameObject()->name +
                     "\": there is no physics system; it takes part in nothing");
    }
}

void Collider::OnDisable() {
    if (auto* s = PhysicsSystem::Current()) s->Unregister(this);
}

ColliderDesc BoxCollider::Describe() const {
    ColliderDesc d = ColliderDesc::Box(size, center);
    d.isTrigger = isTrigger;
    return d;
}

ColliderDesc SphereCollider::Describe() const {
    ColliderDesc d = ColliderDesc::Sphere(radius, center);
    d.isTrigger = isTrigger;
    return d;
}

ColliderDesc CapsuleCollider::Describe() const {
    ColliderDesc d = ColliderDesc::Capsule(radius, height, direction, center);
    d.isTrigger = isTrigger;
    return d;
}

}  // namespace engine
