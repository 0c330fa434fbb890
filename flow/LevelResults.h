// How well a level was played: the folds of the board in play against the level's par, the stars a
// win earns, and the best result of every catalogue board kept in the preference store.
//
// A result belongs to a board of the catalogue (its place, from 1), not to a level number: past the
// catalogue the loop plays the same boards again, and a board's best is one record whichever lap
// reached it. A best is never lowered by a worse play: the stars only rise, the folds only fall.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace crease {

class UndoMove;

struct LevelBest {
    int stars = 0;  // 0: never won
    int folds = 0;  // the fewest folds of any win; 0: never won
};

class LevelResults {
  public:
    // The stars of a win in `folds` folds on a board of par `par`: three at par (or better), two
    // within two folds of it, one otherwise; a win the hints helped earns two at most. A board
    // whose par is unknown (0) earns one.
    static int Stars(int folds, int par, bool hinted);

    using Best = LevelBest;
    static Best LoadBest(int board);
    // Keeps the better of the stored best and this win; returns what is stored afterwards.
    static Best SaveBest(int board, int stars, int folds);

    // The highest level number the player has reached (the "Level" they have been sent on to), from
    // 1. Replaying an earlier level from the level select lowers "Level", never this.
    static int HighestLevel();
    static void RaiseHighestLevel(int level);

    // The preference keys: "Best Stars N", "Best Folds N" (N the board's place in the catalogue,
    // from 1) and "Highest Level".
    static std::string BestStarsKey(int board);
    static std::string BestFoldsKey(int board);

    // --- the board in play, read from the loaded scene (0 without one)
    // Folds made on the board since its start; an undo takes one back.
    static int Folds(engine::World& world);
    static int Folds(const UndoMove* undo);
    // The catalogue place (from 1) of the board of a level number; 0 without a catalogue.
    static int BoardOfLevel(int level);
    // The par of the board of a level number; 0 when the catalogue does not say.
    static int ParOfLevel(int level);

    // --- the run: what the HUD, the banner and the driver show
    // Hints shown on the board in play; a restart or the next level starts again from 0.
    static inline int HintsUsed = 0;
    // The last win of this run: its stars (0 before any win), folds, par and the best after it.
    static inline int LastStars = 0;
    static inline int LastFolds = 0;
    static inline int LastPar = 0;
    static inline Best LastBest;
    static inline bool LastWasNewBest = false;

    // A win of the level being played: works out its stars, keeps the best and remembers the win for
    // the banner. Called as the win is handled, before the level number moves on.
    static void RecordWin(engine::World& world, int level);

    // Back to a fresh run.
    static void ResetRun();
};

}  // namespace crease
