// A rigid body on a scene object: its collider (on the same object) becomes a simulated body.
// The fields are the body's settings; velocity and forces go straight to the physics world.
#pragma once

#include <cstddef>

#include "engine/core/Behaviour.h"
#include "engine/math/Vec3.h"

namespace engine {

class Collider;

class Rigidbody : public Behaviour<Rigidbody> {
  public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;

    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& v);
    void AddForce(const Vec3& force);
    void AddImpulse(const Vec3& impulse);
    // The explosion impulse along the line from origin to the body, falling to 0 at radius.
    void AddExplosionForce(float force, const Vec3& origin, float radius);
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    // How many bodies exist, templates and disabled ones included: while there are none, no
    // object can have one, and colliders need not look.
    static std::size_t Existing() { return Census::count; }

  private:
    // Counts every body made, copied or destroyed, whatever fields the class gains.
    struct Census {
        static inline std::size_t count = 0;
        Census() { ++count; }
        Census(const Census&) { ++count; }
        Census& operator=(const Census&) = default;
        ~Census() { --count; }
    };
    Census census_;

    Collider* BodyCollider() const;
    bool isKinematic_ = false;
    bool useGravity_ = true;
};

}  // namespace engine
