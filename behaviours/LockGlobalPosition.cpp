// Pins chosen world axes of an object's position while the rest follows its parent.
#include "behaviours/LockGlobalPosition.h"

#include "engine/core/GameObject.h"

namespace crease {

void LockGlobalPosition::Start() {
    // With no axis pinned there is nothing to hold, so the behaviour switches itself off.
    if (!x && !y && !z) SetEnabled(false);
    engine::Transform* parent = gameObject()->transform.Parent();
    if (!parent) {
        SetEnabled(false);
        return;
    }
    // This is a plain difference of world positions, so the parent's rotation and scale never
    // alter the offset.
    relativeToParentGlobalPos = gameObject()->transform.Position() - parent->Position();
    initial_GlobalPos = gameObject()->transform.Position();
}

void LockGlobalPosition::LateUpdate() {
    engine::Transform* parent = gameObject()->transform.Parent();
    // The parent may have been removed since Start; the object then stays where it is.
    if (!parent) return;
    const engine::Vec3 follow = parent->Position() + relativeToParentGlobalPos;
    gameObject()->transform.SetPosition({x ? initial_GlobalPos.x : follow.x,
                                         y ? initial_GlobalPos.y : follow.y,
                                         z ? initial_GlobalPos.z : follow.z});
}

}  // namespace crease
