// The tutorial sequencer.
#include "tutorial/TutorialManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "flow/TimeScaleLerper.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"

namespace crease {

void TutorialManager::Awake() {
    Instance = this;
}

void TutorialManager::OnDestroy() {
    // The trigger may outlive the sequencer, as it does after a skip, so the listeners must not
    // stay on it.
    Listen(false);
    if (Instance == this) Instance = nullptr;
}

void TutorialManager::Start() {
    if (tutorialEvents.empty()) {
        engine::Log::Warning("TutorialManager on \"" + gameObject()->name + "\" has no steps");
        SetEnabled(false);
        return;
    }
    currentEvent = 0;
    NextEvent();
}

// Runs one step and moves on. While the step's calls run, eventIndex is still that step's own
// index; it is raised afterwards. For the third step it is 2 during the calls and 3 while waiting,
// which is why the warnings below print eventIndex + 1 in one place and eventIndex in the other.
void TutorialManager::NextEvent() {
    const int count = static_cast<int>(tutorialEvents.size());
    if (eventIndex >= count) {
        // Reached when a wait set up by the last step ends after the list was already finished.
        SetEnabled(false);
        return;
    }
    // Enabled before the step runs: a step that waits on a trigger disables it again, one that
    // calls WaitTime leaves it counting, and one that calls neither lets the next step follow on
    // the next frame.
    SetEnabled(true);
    // Copied first: a step may change the list (a tutorial that skips to its end clears it).
    const engine::EventHook<> hook = tutorialEvents[static_cast<std::size_t>(eventIndex)];
    hook.Invoke();
    eventIndex += 1;
    if (eventIndex >= count) {
        SetEnabled(false);
        currentEvent = -1;
        // Guards the event so that listeners hear of the end once.
        if (!finishedReported_) {
            finishedReported_ = true;
            onFinishedEvent.Invoke();
        }
    } else {
        currentEvent = eventIndex;
    }
}

void TutorialManager::Update() {
    switch (timeUpdateMode) {
        case TimeUpdateMode::Normal:
            waitTime -= engine::Time::DeltaTime();
            break;
        case TimeUpdateMode::UnscaledTime:
            waitTime -= engine::Time::UnscaledDeltaTime();
            break;
    }
    // Zero itself does not count as over. A wait of 0.8 with frames of 0.5 goes to 0.3, then -0.2,
    // and fires on the second frame. The negative rest is left standing, so a following step that
    // sets no wait is over at the next Update.
    if (waitTime < 0.0f) NextEvent();
}

// Sets the countdown and returns at once; Update does the waiting. A later call in the same step
// replaces the time.
void TutorialManager::WaitTime(float time) {
    SetEnabled(true);
    waitTime = time;
}

void TutorialManager::WaitUntilTutorialTriggerComplete(TutorialTrigger* trigger) {
    // Stops the countdown in Update. It comes before the new trigger is stored, so that OnDisable
    // takes the listeners off the previous one.
    SetEnabled(false);
    currentTutorialTrigger = trigger;
    if (!trigger) {
        // An authoring slip or an object gone before its step: the tutorial must not stop here.
        engine::Log::Warning("TutorialManager: step " + std::to_string(eventIndex + 1) +
                             " waits on a trigger that does not exist; the step is skipped");
        // Calling NextEvent directly would run this same step again, because eventIndex has not
        // been raised yet. The routine lets the current step return first.
        StartRoutine(NextEventNextFrame());
        return;
    }
    trigger->StartTrigger();
    // Tested after StartTrigger and before listening: a trigger that is already complete is not
    // waited on, and the tutorial goes on next frame.
    if (trigger->complete) {
        StartRoutine(NextEventNextFrame());
        return;
    }
    trigger->onCompleteEvent.AddListener(this, &TutorialManager::TutorialTriggerComplete);
    trigger->onAbandonedEvent.AddListener(this, &TutorialManager::TriggerAbandoned);
}

engine::Routine TutorialManager::NextEventNextFrame() {
    co_await engine::Wait::NextFrame();
    NextEvent();
}

void TutorialManager::TutorialTriggerComplete() {
    if (TutorialTrigger* trigger = currentTutorialTrigger.Get()) {
        // Taken off before NextEvent, since the next step may wait on the same trigger and would
        // add them again.
        trigger->onCompleteEvent.RemoveListeners(this);
        trigger->onAbandonedEvent.RemoveListeners(this);
    }
    NextEvent();
}

void TutorialManager::TriggerAbandoned() {
    TutorialTrigger* trigger = currentTutorialTrigger.Get();
    const std::string name = trigger ? trigger->gameObject()->name : std::string("?");
    engine::Log::Warning("TutorialManager: the trigger on \"" + name +
                         "\" was destroyed before it completed; step " + std::to_string(eventIndex) +
                         " is skipped");
    if (trigger) {
        trigger->onCompleteEvent.RemoveListeners(this);
        trigger->onAbandonedEvent.RemoveListeners(this);
    }
    // Forgotten so that OnEnable, when the next step enables the sequencer, does not attach to a
    // trigger that is going away.
    currentTutorialTrigger = nullptr;
    // Not inside the trigger's destruction: the next step may create or destroy objects itself.
    StartRoutine(NextEventNextFrame());
}

// Removes before adding, so repeated calls with true leave each handler attached once. Does
// nothing without a current trigger.
void TutorialManager::Listen(bool on) {
    TutorialTrigger* trigger = currentTutorialTrigger.Get();
    if (!trigger) return;
    trigger->onCompleteEvent.RemoveListeners(this);
    trigger->onAbandonedEvent.RemoveListeners(this);
    if (on) {
        trigger->onCompleteEvent.AddListener(this, &TutorialManager::TutorialTriggerComplete);
        trigger->onAbandonedEvent.AddListener(this, &TutorialManager::TriggerAbandoned);
    }
}

void TutorialManager::OnEnable() {
    Listen(true);
}

void TutorialManager::OnDisable() {
    Listen(false);
}

void TutorialManager::SetTimeScale(float time) {
    engine::Time::SetTimeScale(time);
}

// Without a lerper the time scale stays as it is and only the warning is logged.
void TutorialManager::SetTimeScaleSmooth(float time) {
    if (TimeScaleLerper* lerper = timeScaleLerper.Get())
        lerper->LerpTimeScale(time);
    else
        engine::Log::Warning("TutorialManager: no time-scale lerper to glide the time scale to " +
                             std::to_string(time));
}

void TutorialManager::PlaySound(const engine::AudioClipPtr& clip) {
    SoundManager::PlaySound(clip, 1.0f);
}

void TutorialManager::VibrateLight() {
    VibrationManager::Vibrate(VibrationType::LightImpact, false);
}

void TutorialManager::VibrateMedium() {
    VibrationManager::Vibrate(VibrationType::MediumImpact, false);
}

void TutorialManager::VibrateHeavy() {
    VibrationManager::Vibrate(VibrationType::HeavyImpact, false);
}

void TutorialManager::WaitForInput(InputType type) {
    (void)type;
}

}  // namespace crease
