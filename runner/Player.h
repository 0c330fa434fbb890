// The runner's player: whether it has died, and its rigid body.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace crease {

class Player : public engine::Behaviour<Player> {
  public:
    bool isDead = false;
    engine::Ref<engine::Rigidbody> rb;

    void Die() { isDead = true; }
    void LevelComplete() {}
    // Standing on the ground: a ray straight down from just above the feet meets "Ground" close by.
    bool CanJump() const;
};

}  // namespace crease
