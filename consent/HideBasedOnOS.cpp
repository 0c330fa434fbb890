// Platform-dependent hiding.
#include "consent/HideBasedOnOS.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace crease {

void HideBasedOnOS::Awake() {
    if (hideOn != CurrentOS) return;
    // A destroyed object is gone for good, while a deactivated one stays in the world and can be
    // activated again.
    if (destroy)
        world().Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

}  // namespace crease
