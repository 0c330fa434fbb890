// A short-lived feedback element: its animation ends with the event "Destroy", which removes it.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class FeedbackText : public engine::Behaviour<FeedbackText> {
  public:
    void Awake() override;
};

}  // namespace crease
