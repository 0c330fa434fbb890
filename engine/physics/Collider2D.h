// 2D colliders for the trigger world in the x-y plane (a coin touched by the player). A 2D pair
// reports only when one side carries a Rigidbody2D.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec2.h"
#include "engine/physics/Physics2D.h"

namespace engine {

class PhysicsSystem;

class Collider2D : public Component, public TransformWatcher {
  public:
    bool isTrigger = false;
    Vec2 offset;

    Collider2D() = default;
    Collider2D(const Collider2D& o)
        : Component(o), TransformWatcher(), isTrigger(o.isTrigger), offset(o.offset) {}

    Collider2DId PhysicsId() const { return id_; }
    void OnEnable() override;
    void OnDisable() override;
    virtual Collider2DDesc Describe() const = 0;
    void OnTransformChanged() override;

  private:
    friend class PhysicsSystem;
    Collider2DId id_;
    Collider2DDesc applied_;
    PhysicsSystem* system_ = nullptr;
    bool poseDirty_ = false;
    std::size_t dirtyIndex_ = 0;
};

class BoxCollider2D : public Behaviour<BoxCollider2D, Collider2D> {
  public:
    Vec2 size{1, 1};
    Collider2DDesc Describe() const override;
};

class CircleCollider2D : public Behaviour<CircleCollider2D, Collider2D> {
  public:
    float radius = 0.5f;
    Collider2DDesc Describe() const override;
};

// Marks an object's 2D colliders as a body, so that their trigger pairs report.
class Rigidbody2D : public Behaviour<Rigidbody2D> {
  public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
