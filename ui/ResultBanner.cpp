// The banner's stars and result line.
#include "ui/ResultBanner.h"

#include "flow/LevelResults.h"
#include "ui/FoldCounter.h"

namespace crease {

// Start copies the win held statically in LevelResults onto the banner once, so it must be
// recorded before the banner starts.
std::string ResultBanner::ResultLine(int folds, int par, int bestFolds, bool newBest) {
    std::string line = FoldCounter::Format(folds, par);
    // A new best hides the old figure; otherwise 4 folds with a best of 3 adds "best 3", while a
    // best of 4 or 0 adds nothing.
    if (newBest)
        line += " \u00B7 new best!";
    else if (bestFolds > 0 && bestFolds < folds)
        line += " \u00B7 best " + std::to_string(bestFolds);
    return line;
}

void ResultBanner::Start() {
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (engine::Text* star = stars[i].Get())
            star->color = static_cast<int>(i) < LevelResults::LastStars ? earnedColor : emptyColor;
    if (engine::Text* text = resultText.Get())
        text->text = ResultLine(LevelResults::LastFolds, LevelResults::LastPar, LevelResults::LastBest.folds,
                                LevelResults::LastWasNewBest);
}

}  // namespace crease
