// The HUD's fold counter beside the level text: "3 folds · par 4". An undo takes a fold back, so
// the counter always says how far the board in play is from its start.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace crease {

class UndoMove;

class FoldCounter : public engine::Behaviour<FoldCounter> {
  public:
    engine::Ref<engine::Text> text;

    // "1 fold · par 4", "3 folds · par 4"; without a known par, only the folds.
    static std::string Format(int folds, int par);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Ref<UndoMove> undo;
    int par = 0;
    int shownFolds = -1;
    // Blank over the start screen, whose title takes the same place; shown once the round starts.
    bool roundStarted = false;
    std::uint64_t startSubscription = 0;
};

}  // namespace crease
