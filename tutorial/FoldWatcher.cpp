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
    if (click->numOfSwipes == seenFolds_) return;
    seenFolds_ = click->numOfSwipes;
    // The board keeps the number of the group it folded last.
    if (number == 0 || click->selectedTileNum == number) world().Destroy(gameObject());
}

}  // namespace crease
