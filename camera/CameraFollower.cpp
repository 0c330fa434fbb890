// The follower. Its offset is the rig's own authored position, so when the framing moves the target
// to the board centre the rig moves by the same amount, with no smoothing.
#include "camera/CameraFollower.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace crease {

void CameraFollower::Start() {
    if (!target && findTargetByTag) target = world().FindWithTag(targetTag);
    if (!target) {
        engine::Log::Warning("CameraFollower couldn't find the Target");
        SetEnabled(false);
        return;
    }
    if (pivotMode) InitializePivot();
    if (setCurrentFollowPositionOnStart) followPosition = transform().Position();
    if (setCurrentFollowRotationOnStart) followRotation = transform().Rotation();
}

void CameraFollower::FixedUpdate() {
    if (!target) return;
    if (pivotMode)
        UpdatePivotAroundTarget();
    else
        UpdateFollowPosition();
}

void CameraFollower::InitializePivot() {
    followRotation = transform().Rotation();
    // The rig moves onto the target, and its children take their former world poses as their poses
    // relative to the rig: the rig becomes a turntable under the camera.
    std::vector<engine::Transform*> children = transform().Children();
    for (engine::Transform* child : children) child->SetParent(nullptr, true);
    transform().SetPosition(target->transform.Position());
    for (engine::Transform* child : children) child->SetParent(&transform(), false);
}

void CameraFollower::UpdatePivotAroundTarget() {
    const engine::Quat r = target->transform.Rotation();
    const float t = engine::Mathf::Clamp01(rotationLerpSpeed * engine::Time::DeltaTime());
    const bool enabledAxes[3] = {enablePivotX, enablePivotY, enablePivotZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (!enabledAxes[axis]) continue;
        // Each axis step sees what the steps before it wrote.
        const engine::Quat q = engine::Quat::Euler(lerping_Rotation);
        const engine::Quat next = engine::Quat::Lerp(q, r, t);
        lerping_Rotation[axis] = next.EulerAngles()[axis];
    }
    transform().SetRotation(engine::Quat::Euler(lerping_Rotation));
    transform().SetPosition(target->transform.Position());
}

void CameraFollower::UpdateFollowPosition() {
    transform().SetPosition(target->transform.Position() + followPosition);
    const float t = engine::Mathf::Clamp01(rotationLerpSpeed * engine::Time::DeltaTime());
    transform().SetRotation(engine::Quat::Lerp(transform().Rotation(), followRotation, t));
}

}  // namespace crease
