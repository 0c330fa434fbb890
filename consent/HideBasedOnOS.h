// Hides an object on one phone platform: destroys it, or only deactivates it, when it is created on
// the platform it names; objects marked for the other platform stay.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class HideBasedOnOS : public engine::Behaviour<HideBasedOnOS> {
  public:
    enum class OS { Android = 0, iOS = 1 };

    // The game ships as the Android build; the desktop and web front ends show what it shows.
    static constexpr OS CurrentOS = OS::Android;

    OS hideOn = OS::Android;
    bool destroy = false;

    void Awake() override;
};

}  // namespace crease
