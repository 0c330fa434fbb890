// A collectible coin: it spins, and when the player touches it it adds its value to the balance,
// plays its collect effects with a haptic, and goes half a second later.
#pragma once

#include <vector>

#include "engine/anim/TweenComponent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace crease {

class Coin : public engine::Behaviour<Coin> {
  public:
    int coinValue = 1;
    engine::Ref<engine::GameObject> sparkle;
    engine::Ref<engine::GameObject> coinTransform;  // the spinning part
    bool collected = false;
    std::vector<engine::Ref<engine::TweenComponent>> collectAnimations;
    float rotateSpeed = 0.0f;
    float collectRotateSpeed = 0.0f;

    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void Collect();

  private:
    engine::Routine Collection();
};

}  // namespace crease
