// The lerper's exponential approach.
#include "camera/TransformLerper.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace crease {

// Moves the object part of the remaining way to the current target in each physics step, once
// LerpToTarget has chosen one. That target is a pointer into `targets`, so a copy turns it into an
// index and points at the same element of its own list; for the same reason the list must not be
// resized while a target is set.
TransformLerper::TransformLerper(const TransformLerper& o)
    : engine::Behaviour<TransformLerper>(o),
      currentRotationQuaternion(o.currentRotationQuaternion),
      targets(o.targets) {
    if (o.currentTarget)
        currentTarget = &targets[static_cast<std::size_t>(o.currentTarget - o.targets.data())];
}

void TransformLerper::Start() {
    for (Target& t : targets) t.rotation = engine::Quat::Euler(t.eulerRotation);
}

void TransformLerper::FixedUpdate() {
    Target* t = currentTarget;
    if (!t) return;
    const float dt = engine::Time::DeltaTime();
    currentRotationQuaternion = transform().Rotation();
    transform().SetRotation(engine::Quat::Lerp(transform().Rotation(), t->rotation,
                                               engine::Mathf::Clamp01(t->rotationLerpSpeed * dt)));
    const engine::Vec3 p = transform().Position();
    // Speed 6 at 1/60 s gives 0.1; without the clamp, a speed above 60 would carry the object past
    // the target.
    const float k = engine::Mathf::Clamp01(t->positionLerpSpeed * dt);
    transform().SetPosition(p + (t->position - p) * k);
}

void TransformLerper::LerpToTarget(Target& target, const engine::Vec3& offset) {
    currentTarget = &target;
    target.position += offset;
}

std::int32_t TransformLerper::FindTargetIndex(const std::string& name) const {
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].name == name) return static_cast<std::int32_t>(i);
    engine::Log::Error("No Target contains the name: " + name);
    // Also returned for an empty list, where 0 is no valid index.
    return 0;
}

}  // namespace crease
