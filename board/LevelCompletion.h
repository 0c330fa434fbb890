// The board's one call into the game flow: the level is complete.
#pragma once

namespace crease {

void CompleteLevel();

}  // namespace crease
