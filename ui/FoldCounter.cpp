// The fold counter.
#include "ui/FoldCounter.h"

#include "board/UndoMove.h"
#include "engine/core/World.h"
#include "flow/LevelResults.h"
#include "flow/ScoreManager.h"

namespace crease {

std::string FoldCounter::Format(int folds, int par) {
    std::string line = std::to_string(folds) + (folds == 1 ? " fold" : " folds");
    if (par > 0) line += " \u00B7 par " + std::to_string(par);
    return line;
}

void FoldCounter::Start() {
    par = LevelResults::ParOfLevel(ScoreManager::Level);
}

void FoldCounter::Update() {
    engine::Text* label = text.Get();
    if (!label) return;
    if (!undo) undo = world().FindObjectOfType<UndoMove>();
    const int folds = LevelResults::Folds(undo.Get());
    if (folds == shownFolds) return;
    shownFolds = folds;
    label->text = Format(folds, par);
}

}  // namespace crease
