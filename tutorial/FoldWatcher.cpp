// Watching for folds.
#include "tutorial/FoldWatcher.h"

#include "board/Click.h"
#include "engine/core/World.h"

namespace crease {

void FoldWatcher::Start() {
    if (const Click* click = world().FindObjectOfType<Click>()) seenFolds_ = click->numOfSwipes;
}

void FoldWatcher::LateUpdate() {
    const Click* click = world().FindObjectOfType<Click>();
    if (!click) return;
    if (seenFolds_ < 0) seenFolds_ = click->numOfSwipes;
    // The board keeps the number of the group it folds (or folded last).
    const bool matches = number == 0 || click->selectedTileNum == number;
    // A fold under way cannot be stopped, so it counts from its first frame: a hand shown over a
    // board that is already folding would point at tiles about to go.
    if (click->folding && !click->invalidFold && matches) {
        world().Destroy(gameObject());
        return;
    }
    if (click->numOfSwipes == seenFolds_) return;
    seenFolds_ = click->numOfSwipes;
    if (matches) world().Destroy(gameObject());
}

}  // namespace crease
