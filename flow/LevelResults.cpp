// Stars, bests and the folds of the board in play.
#include "flow/LevelResults.h"

#include <algorithm>
#include <limits>

#include "board/Click.h"
#include "board/UndoMove.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/GameController.h"
#include "flow/PreferenceKeys.h"

namespace crease {

namespace {

engine::PreferenceStore& Prefs() {
    return engine::PreferenceStore::Current();
}

const LevelsData* Catalogue() {
    GameController* controller = GameController::Instance.Get();
    return controller && controller->levelsData ? controller->levelsData.get() : nullptr;
}

}  // namespace

int LevelResults::Stars(int folds, int par, bool hinted) {
    int stars = 1;
    if (par > 0 && folds <= par)
        stars = 3;
    else if (par > 0 && folds <= par + 2)
        stars = 2;
    return hinted ? std::min(stars, 2) : stars;
}

std::string LevelResults::BestStarsKey(int board) {
    return "Best Stars " + std::to_string(board);
}

std::string LevelResults::BestFoldsKey(int board) {
    return "Best Folds " + std::to_string(board);
}

LevelResults::Best LevelResults::LoadBest(int board) {
    if (board < 1) return {};
    // A hand-edited or damaged value reads as what it can honestly mean: no stars beyond three, no
    // negative folds.
    Best best;
    best.stars = std::clamp(Prefs().GetInt(BestStarsKey(board), 0), 0, 3);
    best.folds = std::max(Prefs().GetInt(BestFoldsKey(board), 0), 0);
    return best;
}

LevelResults::Best LevelResults::SaveBest(int board, int stars, int folds) {
    if (board < 1) return {};
    Best best = LoadBest(board);
    if (stars > best.stars) {
        best.stars = stars;
        Prefs().SetInt(BestStarsKey(board), stars);
    }
    if (folds > 0 && (best.folds == 0 || folds < best.folds)) {
        best.folds = folds;
        Prefs().SetInt(BestFoldsKey(board), folds);
    }
    return best;
}

int LevelResults::HighestLevel() {
    return std::max(Prefs().GetInt(PreferenceKeys::HighestLevel, 1), 1);
}

void LevelResults::RaiseHighestLevel(int level) {
    if (level > HighestLevel()) Prefs().SetInt(PreferenceKeys::HighestLevel, level);
}

int LevelResults::Folds(engine::World& world) {
    // The history holds the start and one state a fold; an undo drops the last.
    return Folds(world.FindObjectOfType<UndoMove>());
}

int LevelResults::Folds(const UndoMove* undo) {
    if (!undo || undo->listOfPositions.empty()) return 0;
    int folds = static_cast<int>(undo->listOfPositions.size()) - 1;
    // A fold that completed this frame is recorded late in the frame; the win that it brings is
    // handled before that.
    if (const Click* click = undo->click.Get(); click && click->numOfSwipes > undo->numOfSavedPos)
        folds += click->numOfSwipes - undo->numOfSavedPos;
    return folds;
}

int LevelResults::BoardOfLevel(int level) {
    const LevelsData* levels = Catalogue();
    return levels ? levels->GetLevelPrefabIndexFromLoop(level) + 1 : 0;
}

int LevelResults::ParOfLevel(int level) {
    const LevelsData* levels = Catalogue();
    return levels ? levels->GetParFromLevel(level) : 0;
}

void LevelResults::RecordWin(engine::World& world, int level) {
    LastFolds = Folds(world);
    LastPar = ParOfLevel(level);
    LastStars = Stars(LastFolds, LastPar, HintsUsed > 0);
    const Best before = LoadBest(BoardOfLevel(level));
    LastBest = SaveBest(BoardOfLevel(level), LastStars, LastFolds);
    LastWasNewBest = LastBest.stars > before.stars || (LastBest.folds != before.folds && before.folds > 0);
    // The level after this one is reached once the win is handled.
    if (level < std::numeric_limits<int>::max()) RaiseHighestLevel(level + 1);
}

void LevelResults::ResetRun() {
    HintsUsed = 0;
    LastStars = 0;
    LastFolds = 0;
    LastPar = 0;
    LastBest = {};
    LastWasNewBest = false;
}

}  // namespace crease
