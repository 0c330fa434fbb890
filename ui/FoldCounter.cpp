// The fold counter.
#include "ui/FoldCounter.h"

#include "board/UndoMove.h"
#include "engine/core/World.h"
#include "flow/GameController.h"
#include "flow/LevelResults.h"
#include "flow/ScoreManager.h"

namespace crease {

// Start reads the level's par once and learns when the round begins; from then on Update polls the
// fold count and rewrites the label only when it changes.
std::string FoldCounter::Format(int folds, int par) {
    std::string line = std::to_string(folds) + (folds == 1 ? " fold" : " folds");
    if (par > 0) line += " \u00B7 par " + std::to_string(par);
    return line;
}

void FoldCounter::Start() {
    par = LevelResults::ParOfLevel(ScoreManager::Level);
    startSubscription = GameController::OnStartGameEvent.Add([this] { roundStarted = true; }, this);
    // A round that starts by itself has started before the HUD's first frame.
    if (GameController* c = GameController::Instance.Get();
        c && c->settingsData && c->settingsData->autoStart)
        roundStarted = true;
}

void FoldCounter::OnDestroy() {
    // The callback captures this object, so it must not stay registered after the object is gone.
    GameController::OnStartGameEvent.Remove(startSubscription);
}

void FoldCounter::Update() {
    engine::Text* label = text.Get();
    if (!label) return;
    if (!roundStarted) return;
    // Looked up again each frame until one is found, then kept.
    if (!undo) undo = world().FindObjectOfType<UndoMove>();
    const int folds = LevelResults::Folds(undo.Get());
    // The shown count starts at -1, so even 0 folds is written the first time.
    if (folds == shownFolds) return;
    shownFolds = folds;
    label->text = Format(folds, par);
}

}  // namespace crease
