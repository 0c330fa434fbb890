// The level-complete banner's result: the stars of the win, the folds it took against par and the
// board's best, filled in from the win just recorded when the banner appears.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace crease {

class ResultBanner : public engine::Behaviour<ResultBanner> {
  public:
    // The three star glyphs, left to right; earned ones take `earnedColor`, the rest `emptyColor`.
    std::vector<engine::Ref<engine::Text>> stars;
    engine::Ref<engine::Text> resultText;
    engine::Color earnedColor;
    engine::Color emptyColor;

    // "4 folds · par 4 · best 3" (the best only when it differs from this win).
    static std::string ResultLine(int folds, int par, int bestFolds, bool newBest);

    void Start() override;
};

}  // namespace crease
