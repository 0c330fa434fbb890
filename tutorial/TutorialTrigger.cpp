// Trigger completion.
#include "tutorial/TutorialTrigger.h"

namespace crease {

void TutorialTrigger::StartTrigger() {
    triggerStarted = true;
}

void TutorialTrigger::Complete() {
    if (complete) return;
    if (triggerStarted) {
        // Set before the hook runs: the tutorial's listener fires the next step inside this call.
        complete = true;
        onCompleteEvent.Invoke();
        return;
    }
    if (allowEarlyCompletion) complete = true;
}

void TutorialTrigger::OnDestroy() {
    if (triggerStarted && !complete) onAbandonedEvent.Invoke();
    onGoneEvent.Invoke();
}

}  // namespace crease
