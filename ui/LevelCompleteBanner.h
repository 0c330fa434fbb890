// The level-complete banner's closing words: what the win was against par, from the praise it
// earned (the stars and the folds line above them are the result banner's).
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace crease {

class LevelCompleteBanner : public engine::Behaviour<LevelCompleteBanner> {
  public:
    // The authored text stays when no win was rewarded (a board without a par keeps it too).
    engine::Ref<engine::Text> subtitleText;

    // "Folded in par", "Close to par", "Par is 4: fewer folds pay more"; empty without a par.
    static std::string Words(int praise, int par);

    void Start() override;
};

}  // namespace crease
