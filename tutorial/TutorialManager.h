// The tutorial sequencer: an ordered list of authored steps, fired one after another. Each step does
// what it needs (a hint, the hand, a slowed or frozen game, a sound, a vibration) and ends by saying
// how long to wait before the next: a number of seconds (WaitTime), or until a trigger reports
// that the player did what was asked (WaitUntilTutorialTriggerComplete). Waits count real time by
// default, so that a step that freezes the game still times out.
//
// The manager is enabled while it counts down and disabled while it waits on a trigger or once
// the last step has fired.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "tutorial/TutorialTrigger.h"

namespace crease {

class TimeScaleLerper;

class TutorialManager : public engine::Behaviour<TutorialManager> {
  public:
    enum class TimeUpdateMode { Normal = 0, UnscaledTime = 1 };
    // The argument of WaitForInput, which does nothing.
    enum class InputType { Tap = 0, Swipe = 1, Hold = 2 };

    static inline engine::Ref<TutorialManager> Instance;

    TimeUpdateMode timeUpdateMode = TimeUpdateMode::UnscaledTime;
    engine::Ref<TimeScaleLerper> timeScaleLerper;
    std::vector<engine::EventHook<>> tutorialEvents;
    int eventIndex = 0;
    float waitTime = 0.0f;
    // The pending step, as an index into tutorialEvents (-1 when none is pending); always
    // eventIndex while steps remain.
    int currentEvent = -1;
    engine::Ref<TutorialTrigger> currentTutorialTrigger;
    // Told once when the last step has fired (the tutorial is over).
    engine::EventHook<> onFinishedEvent;

    void NextEvent();
    void WaitTime(float time);
    void WaitUntilTutorialTriggerComplete(TutorialTrigger* trigger);
    void TutorialTriggerComplete();
    void SetTimeScale(float time);
    void SetTimeScaleSmooth(float time);
    void PlaySound(const engine::AudioClipPtr& clip);
    void VibrateLight();
    void VibrateMedium();
    void VibrateHeavy();
    void WaitForInput(InputType type);

    // Whether every step has fired.
    bool Finished() const { return eventIndex >= static_cast<int>(tutorialEvents.size()); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Listen(bool on);
    void TriggerAbandoned();
    engine::Routine NextEventNextFrame();
    bool finishedReported_ = false;
};

}  // namespace crease
