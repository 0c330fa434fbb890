// The circling light.
#include "board/DirectionalLightBhv.h"

#include "engine/core/Time.h"

namespace crease {

void DirectionalLightBhv::Awake() {
    _transform = &transform();
}

void DirectionalLightBhv::Update() {
    if (!_transform) return;
    // World up minus world forward, as authored: not normalised (the rotation only needs the axis).
    _transform->RotateAround({0.0f, 0.0f, 0.0f}, engine::Vec3{0.0f, 1.0f, -1.0f},
                             engine::Time::DeltaTime() * rotationSpeed);
    _transform->LookAt({0.0f, 0.0f, 0.0f});
}

}  // namespace crease
