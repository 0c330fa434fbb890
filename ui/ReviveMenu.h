// The second-chance screen after a loss: a countdown, a revive button and a picture marking the
// offer as a video. It ends either by timing out (hide, then destroy; the game-over sequence goes
// on) or through the reward signal after the revive press (destroyed, and the controller revives
// the round). Its static counter of rounds since the last offer decides, with the settings record,
// whether the offer is made at all.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/Countdown.h"
#include "ui/Menu.h"

namespace crease {

class ReviveMenu : public engine::Behaviour<ReviveMenu, Menu> {
  public:
    // Rounds ended since a revive menu was last created; 0 when the application starts.
    static inline int RoundsSinceLastShown = 0;

    bool pressedRevive = false;
    engine::Ref<engine::GameObject> loadingIcon;
    engine::Ref<engine::GameObject> reviveText;
    engine::Ref<engine::GameObject> videoImage;
    engine::Ref<Countdown> countdown;

    // Hooks the round counter onto the round-ended event, once for the whole run.
    static void Initialize();
    static void RoundEnded();
    static bool ShowConditionsMet();
    // Forgets the run's counter and subscription (a new run in the same process: tests).
    static void ResetRun();

    // Bound to the revive button.
    void Revive();
    // Bound to the countdown's finished event.
    void CountDownFinish();

    void Awake() override;
    void OnDisable() override;

  private:
    static inline std::uint64_t roundEndedSubscription = 0;
};

}  // namespace crease
