// A trigger volume that removes whatever enters it, whole (from its root), except the player.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class Destroyer : public engine::Behaviour<Destroyer> {
  public:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace crease
