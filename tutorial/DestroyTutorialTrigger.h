// A trigger completed when its object is destroyed.
#pragma once

#include "engine/core/Behaviour.h"
#include "tutorial/TutorialTrigger.h"

namespace crease {

class DestroyTutorialTrigger : public engine::Behaviour<DestroyTutorialTrigger, TutorialTrigger> {
  public:
    void OnDestroy() override;
};

}  // namespace crease
