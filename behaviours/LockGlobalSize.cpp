// Keeps an object's world size whatever its parent's scale.
#include "behaviours/LockGlobalSize.h"

#include "engine/core/GameObject.h"

namespace crease {

void LockGlobalSize::Awake() {
    // Only x is measured, and Update writes one value to all three axes, so the object is treated
    // as uniformly scaled.
    size = gameObject()->transform.LossyScale().x;
    if (engine::Transform* p = gameObject()->transform.Parent()) parent = p->gameObject();
}

void LockGlobalSize::Update() {
    const engine::GameObject* p = parent.Get();
    if (!p) return;
    const float parentScale = p->transform.LossyScale().x;
    // A parent scaled to zero would divide by zero, so the last local scale stays.
    if (parentScale == 0.0f) return;
    const float s = size / parentScale;
    gameObject()->transform.SetLocalScale({s, s, s});
}

}  // namespace crease
