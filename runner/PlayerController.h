// The player's contact rules: an obstacle ends the game, the finish completes the level. It starts
// disabled; the round's start enables it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "runner/Player.h"

namespace crease {

class PlayerController : public engine::Behaviour<PlayerController> {
  public:
    engine::Ref<Player> player;

    void Start() override { SetEnabled(false); }
    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

    void Die();
    void LevelComplete();
};

}  // namespace crease
