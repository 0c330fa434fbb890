// Keeps an object at a fixed offset from another.
#include "behaviours/FollowTransform.h"

#include "engine/core/GameObject.h"

namespace crease {

void FollowTransform::Update() {
    if (const engine::GameObject* target = transformToFollow.Get())
        gameObject()->transform.SetPosition(target->transform.Position() + followPosition);
}

}  // namespace crease
