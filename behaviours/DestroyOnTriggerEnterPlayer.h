// An object that disappears when the player touches it (pickups, one-shot markers).
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class DestroyOnTriggerEnterPlayer : public engine::Behaviour<DestroyOnTriggerEnterPlayer> {
  public:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace crease
