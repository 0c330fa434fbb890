// The connecting pop-up.
#include "ui/ConnectingToOpponentPopUp.h"

#include "engine/core/Random.h"

namespace crease {

void ConnectingToOpponentPopUp::Connect(std::function<void()> onConnected) {
    StartRoutine(ConnectRoutine(std::move(onConnected)));
}

engine::Routine ConnectingToOpponentPopUp::ConnectRoutine(std::function<void()> onConnected) {
    if (engine::GameObject* canvas = connectingCanvas.Get()) canvas->SetActive(true);
    // Real time: the pop-up must not hang while something has frozen the game's clock.
    co_await engine::Wait::RealSeconds(engine::Random::Range(minTime, maxTime));
    if (engine::GameObject* canvas = connectingCanvas.Get()) canvas->SetActive(false);
    if (onConnected) onConnected();
}

}  // namespace crease
