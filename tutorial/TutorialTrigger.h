// The base of the tutorial's triggers: something the player is asked to do, which completes once.
// The tutorial starts a trigger when it reaches the step that waits on it; a completion before
// that is either remembered (allowEarlyCompletion: the player who acted early is not asked again)
// or lost.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace crease {

class TutorialTrigger : public engine::Component {
  public:
    bool allowEarlyCompletion = false;
    bool complete = false;
    bool triggerStarted = false;
    // Invoked when the trigger completes while started; the tutorial listens on it.
    engine::EventHook<> onCompleteEvent;
    // Invoked when the trigger goes away started and not complete (its object was destroyed), so
    // that a tutorial waiting on it can move on instead of waiting for ever.
    engine::EventHook<> onAbandonedEvent;
    // Invoked last when the trigger goes away, whatever its state, so that whoever keeps its state
    // (a step that asks whether it was done) can read `complete` one last time.
    engine::EventHook<> onGoneEvent;

    virtual void StartTrigger();
    virtual void Complete();

    void OnDestroy() override;
};

}  // namespace crease
