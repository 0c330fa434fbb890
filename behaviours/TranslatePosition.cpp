// Moves an object steadily along the world axes.
#include "behaviours/TranslatePosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace crease {

void TranslatePosition::FixedUpdate() {
    gameObject()->transform.Translate(translation * engine::Time::FixedDeltaTime());
}

}  // namespace crease
