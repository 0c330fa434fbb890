// The start-up scene's manager: writes the first-run defaults on a fresh installation (or after an
// erase), records the device facts, hooks the revive menu's round counter onto the round-ended
// event and hands over to the game scene. It has no state of its own.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class InitializationManager : public engine::Behaviour<InitializationManager> {
  public:
    // After the persistent services (order -1000), whose instances the first run uses.
    static constexpr int ExecutionOrder = 0;

    void FirstTime();
    void Initialize();

    // After an erase of the whole store: writes back at once what a first run would have left, so
    // that nothing saved later is overwritten by the first-run defaults at the next start. Sound and
    // vibration are stored as they play now, since the running services keep their state.
    static void RestoreFirstRunKeys();

    void Awake() override;
    void Start() override;
};

}  // namespace crease
