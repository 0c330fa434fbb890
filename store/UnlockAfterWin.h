// The game flow of the progressive unlock: after each won level the unlock window shows one step,
// and the level-complete restart waits until the window has been seen through.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace crease {

class UnlockManager;

class UnlockAfterWin : public engine::Behaviour<UnlockAfterWin> {
  public:
    engine::Ref<UnlockManager> unlock;
    // Percent per won level.
    float step = 25.0f;
    // Seconds of game time after the win, so that the merged tile and the banner are seen first.
    float delay = 1.2f;

    void Start() override;
    void OnDestroy() override;
    void ShowStep();
    engine::Routine ShowStepLater();

  private:
    std::uint64_t subscription_ = 0;
};

}  // namespace crease
