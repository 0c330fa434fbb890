// Self-removing feedback.
#include "ui/FeedbackText.h"

#include "engine/core/World.h"

namespace crease {

// Binds the name "Destroy" to a callback that removes the whole game object.
void FeedbackText::Awake() {
    RegisterInvokable("Destroy", [this] { world().Destroy(gameObject()); });
}

}  // namespace crease
