// Turns an object by a fixed angle every physics step.
#include "behaviours/ContinuousRotate.h"

#include "engine/core/GameObject.h"

namespace crease {

void ContinuousRotate::FixedUpdate() {
    engine::Transform& t = gameObject()->transform;
    t.SetLocalRotation(t.LocalRotation() * engine::Quat::Euler(rotation));
}

}  // namespace crease
