// The window buttons of the store and of the progressive unlock reach their operations through
// this behaviour's operations.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class ControlButton : public engine::Behaviour<ControlButton> {
  public:
    void OpenStore();
    void CloseStore();
    void UnlockRandom();
    void ProgressNoThanks();
    void ProgressSelect();
};

}  // namespace crease
