// The banner's closing words.
#include "ui/LevelCompleteBanner.h"

#include "flow/LevelReward.h"

namespace crease {

// Start takes the last recorded win and replaces the subtitle only if there was one and Words has
// something to say. Any praise other than Perfect or Great gets the hint that names the par.
std::string LevelCompleteBanner::Words(int praise, int par) {
    if (par <= 0) return {};
    if (praise == WinReward::Perfect) return "Folded in par";
    if (praise == WinReward::Great) return "Close to par";
    return "Par is " + std::to_string(par) + ": fewer folds pay more";
}

void LevelCompleteBanner::Start() {
    const WinReward& win = LevelReward::Last();
    if (!win.won) return;
    const std::string words = Words(win.praise, win.par);
    if (engine::Text* text = subtitleText.Get(); text && !words.empty()) text->text = words;
}

}  // namespace crease
