// Stands for "the player folded a group of this number" in a tutorial: it removes its own object
// when such a fold starts turning (a fold, unlike a refusal, always completes), so that a
// DestroyTutorialTrigger on the same object completes. An undo, which also rebuilds the board, is no fold and
// is not mistaken for one.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class FoldWatcher : public engine::Behaviour<FoldWatcher> {
  public:
    // The folded group's number; 0 for any fold.
    int number = 0;

    void Start() override;
    void LateUpdate() override;

  private:
    int seenFolds_ = -1;
};

}  // namespace crease
