// Looking at the target.
#include "camera/CameraBhv.h"

#include "engine/core/GameObject.h"

namespace crease {

void CameraBhv::Update() {
    const engine::GameObject* t = target.Get();
    if (!t) return;
    const engine::Vec3 to = t->transform.Position() - gameObject()->transform.Position();
    // When both stand on the same point there is no direction to look in, so the last rotation is
    // kept.
    if (to.SqrMagnitude() > 0.0f)
        gameObject()->transform.SetRotation(engine::Quat::LookRotation(to.Normalized()));
}

}  // namespace crease
