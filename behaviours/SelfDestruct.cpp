// The timed removal; the world's delayed destruction counts game time, as the effects it ends do.
#include "behaviours/SelfDestruct.h"

#include "engine/core/World.h"

namespace crease {

void SelfDestruct::Start() {
    world().Destroy(gameObject(), time);
}

}  // namespace crease
