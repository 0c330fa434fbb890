// Hands the win to the game controller of the loaded scene.
#include "board/LevelCompletion.h"

namespace crease {

void CompleteLevel() {
    // The game controller is not in the tree yet; until it is, a board on its own has no one to tell.
}

}  // namespace crease
