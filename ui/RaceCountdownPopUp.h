// A pre-round pop-up that shows a countdown screen for a fixed real time, calls back and removes
// itself.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace crease {

class RaceCountdownPopUp : public engine::Behaviour<RaceCountdownPopUp> {
  public:
    float countdownTime = 1.6f;
    engine::Ref<engine::GameObject> countdownCanvas;

    void CountDown(std::function<void()> onCountdownCompleted);
    engine::Routine CountDownRoutine(std::function<void()> onCountdownCompleted);
};

}  // namespace crease
