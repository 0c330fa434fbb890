/*
 * Passes the enabling, disabling and moving of 2D colliders on to the current physics system, and
 * builds their descriptions from the component fields. A Rigidbody2D holds no state; switching it
 * makes the system refresh its object.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void Collider2D::OnTransformChanged() {
    if (system_ && !poseDirty_) system_->PoseChanged(this);
}

void Collider2D::OnEnable() {
    // With no system this does nothing, without the warning the 3D collider logs.
    if (auto* s = PhysicsSystem::Current()) s->Register(this);
}

void Collider2D::OnDisable() {
    if (auto* s = PhysicsSystem::Current()) s->Unregister(this);
}

Collider2DDesc BoxCollider2D::Describe() const {
    Collider2DDesc d;
    d.shape = Collider2DShape::Box;
    d.offset = offset;
    d.size = size;
    d.isTrigger = isTrigger;
    return d;
}

Collider2DDesc CircleCollider2D::Describe() const {
    Collider2DDesc d;
    d.shape = Collider2DShape::Circle;
    d.offset = offset;
    d.radius = radius;
    d.isTrigger = isTrigger;
    return d;
}

void Rigidbody2D::OnEnable() {
    if (auto* s = PhysicsSystem::Current()) s->RefreshBody2D(gameObject());
}

void Rigidbody2D::OnDisable() {
    if (auto* s = PhysicsSystem::Current()) s->RefreshBody2D(gameObject());
}

}  // namespace engine
