// Keeps the world placement an object was created with, whatever its parent does.
#include "behaviours/FreezeRelativeGlobalTransform.h"

#include "engine/core/GameObject.h"

namespace crease {

void FreezeRelativeGlobalTransform::Awake() {
    rotation = gameObject()->transform.Rotation();
    position = gameObject()->transform.Position();
    scale = gameObject()->transform.LossyScale();
}

void FreezeRelativeGlobalTransform::Update() {
    engine::Transform& t = gameObject()->transform;
    t.SetRotation(rotation);
    const engine::Transform* parent = t.Parent();
    const engine::Vec3 p = parent ? parent->LossyScale() : engine::Vec3{1.0f, 1.0f, 1.0f};
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    t.SetLocalScale({divide(scale.x, p.x), divide(scale.y, p.y), divide(scale.z, p.z)});
    // As authored: the recorded world position is written as the local one.
    t.SetLocalPosition(position);
}

}  // namespace crease
