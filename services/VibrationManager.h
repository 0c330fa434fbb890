// The game's single entry point for vibration: obeys the player's setting and turns a kind of
// feedback into a haptics request. Lives in the start-up scene and survives every scene change;
// the play operations are static and act on the one instance.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "services/VibrationType.h"

namespace crease {

class VibrationManager : public engine::Behaviour<VibrationManager> {
  public:
    // Created before the start-up manager, whose first run uses the instance.
    static constexpr int ExecutionOrder = -1000;

    static inline engine::Ref<VibrationManager> Instance;
    // The player's setting in effect for the whole run; false drops every request.
    static inline bool VibrateOn = false;
    // Mirror of "Allow Vibration": the device can vibrate.
    static inline bool AllowVibration = false;

    // The burst started last by MultiVibrate.
    engine::RoutineHandle multiVibrateRoutine;

    static void Vibrate(VibrationType vibrationType, bool stopMultiVibrateCoroutine);
    static void MultiVibrate(VibrationType vibrationType, int numberOfVibrations, float timeBetweenVibrations,
                             float startDelay);
    static void StopMultiVibrateCoroutine();
    static void VibrateWithinRange(float value, float minValue, float maxValue, VibrationType minVibration,
                                   VibrationType maxVibration, bool vibrateBelowMinValue);
    // The first run on this device: stores the vibration defaults where the device can vibrate.
    static void FirstTime();

    void InitializeVibrations();
    void DisableVibrations();
    void Initialize();

    void Awake() override;

  private:
    engine::Routine MultiVibrateRoutine(VibrationType vibrationType, int numberOfVibrations,
                                        float timeBetweenVibrations, float startDelay);
};

}  // namespace crease
