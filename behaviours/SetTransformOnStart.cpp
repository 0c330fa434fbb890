// Moves an object under a tagged parent when it starts, and places it there.
#include "behaviours/SetTransformOnStart.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace crease {

void SetTransformOnStart::Start() {
    engine::Transform& t = gameObject()->transform;
    if (engine::GameObject* parent = world().FindWithTag(parentTag)) t.SetParent(&parent->transform, true);
    if (local) {
        if (changePosition) t.SetLocalPosition(position);
        if (changeRotation) t.SetLocalRotation(engine::Quat::Euler(rotation));
    } else {
        if (changePosition) t.SetPosition(position);
        if (changeRotation) t.SetRotation(engine::Quat::Euler(rotation));
    }
    if (changeScale) t.SetLocalScale(scale);
}

}  // namespace crease
