// Destruction triggers.
#include "tutorial/DestroyTutorialTrigger.h"

namespace crease {

void DestroyTutorialTrigger::OnDestroy() {
    // Its going away is its completion, so it is never reported as abandoned.
    Complete();
    TutorialTrigger::OnDestroy();
}

}  // namespace crease
