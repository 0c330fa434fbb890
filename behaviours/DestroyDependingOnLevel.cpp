// Reads the level to play when the object starts, after the score service has loaded it.
#include "behaviours/DestroyDependingOnLevel.h"

#include "engine/core/World.h"
#include "flow/ScoreManager.h"

namespace crease {

void DestroyDependingOnLevel::Start() {
    if (ScoreManager::Level != destroyIfNotLevel) world().Destroy(gameObject());
}

}  // namespace crease
