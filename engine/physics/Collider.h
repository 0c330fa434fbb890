// Collider components: the shapes of scene objects in the physics world. A collider registers
// with the world's physics system when it is enabled and leaves it when disabled or destroyed;
// the system keeps its pose in step with the object's transform.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class GameObject;
class Rigidbody;

// What a collision callback is told about the other side.
struct Collision {
    class Collider* collider = nullptr;  // the other object's collider
    GameObject* gameObject = nullptr;    // the other object
    Rigidbody* rigidbody = nullptr;      // the other object's body, if any
    Vec3 point;
    Vec3 normal;  // pointing from the other collider towards this one
    Vec3 relativeVelocity;
};

class PhysicsSystem;

class Collider : public Component, public TransformWatcher {
  public:
    bool isTrigger = false;
    Vec3 center;

    Collider() = default;
    // A copy is a new collider that registers itself when enabled; it never shares a handle.
    Collider(const Collider& o)
        : Component(o), TransformWatcher(), isTrigger(o.isTrigger), center(o.center) {}

    ColliderId PhysicsId() const { return id_; }
    // The body on this object, if any.
    Rigidbody* attachedRigidbody() const;
    // Call after changing the shape's fields of a collider that is already in the world.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    virtual ColliderDesc Describe() const = 0;
    // The object moved (or its layer changed): the pose is brought over before the next query or
    // physics step; an unmoved collider costs nothing.
    void OnTransformChanged() override;

  private:
    friend class PhysicsSystem;
    ColliderId id_;
    ColliderDesc applied_;             // what the world was last told, to notice field changes
    PhysicsSystem* system_ = nullptr;  // while registered
    bool poseDirty_ = false;           // waiting in the system's list of moved colliders
    std::size_t dirtyIndex_ = 0;       // its place there
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
  public:
    Vec3 size{1, 1, 1};
    ColliderDesc Describe() const override;
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
  public:
    float radius = 0.5f;
    ColliderDesc Describe() const override;
};

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleAxis direction = CapsuleAxis::Y;
    ColliderDesc Describe() const override;
};

}  // namespace engine
