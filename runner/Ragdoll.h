// Switches a character's limbs between animated (kinematic, colliders off) and free physics bodies.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace crease {

class Ragdoll : public engine::Behaviour<Ragdoll> {
  public:
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
    std::vector<engine::Ref<engine::Collider>> colliders;
    bool isRagdoll = false;
    std::vector<engine::Ref<engine::Collider>> ignoreColliders;

    void Start() override;
    void SetRagdoll(bool value, engine::Vec3 velocity);
    void SetVelocity(engine::Vec3 velocity);
    void AddExplosionForce(engine::Vec3 origin, float force, float blastRadius);
    engine::Vec3 GetVelocity() const;
};

}  // namespace crease
