// The countdown pop-up.
#include "ui/RaceCountdownPopUp.h"

#include "engine/core/World.h"

namespace crease {

// Shows the countdown canvas, waits countdownTime seconds of real time, runs the callback if there
// is one and then destroys its own object, so a pop-up serves one countdown.
void RaceCountdownPopUp::CountDown(std::function<void()> onCountdownCompleted) {
    StartRoutine(CountDownRoutine(std::move(onCountdownCompleted)));
}

// The callback is taken by value: the routine outlives the call that started it, and a reference
// would dangle after the wait.
engine::Routine RaceCountdownPopUp::CountDownRoutine(std::function<void()> onCountdownCompleted) {
    if (engine::GameObject* canvas = countdownCanvas.Get()) canvas->SetActive(true);
    co_await engine::Wait::RealSeconds(countdownTime);
    if (onCountdownCompleted) onCountdownCompleted();
    world().Destroy(gameObject());
}

}  // namespace crease
