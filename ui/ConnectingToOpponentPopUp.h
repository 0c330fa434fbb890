// A pre-round pop-up that shows "connecting to an opponent" for a random short real time and then
// calls back; no network work is done, the wait is the whole effect.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace crease {

class ConnectingToOpponentPopUp : public engine::Behaviour<ConnectingToOpponentPopUp> {
  public:
    float minTime = 0.2f;
    float maxTime = 1.5f;
    engine::Ref<engine::GameObject> connectingCanvas;

    void Connect(std::function<void()> onConnected);
    engine::Routine ConnectRoutine(std::function<void()> onConnected);
};

}  // namespace crease
