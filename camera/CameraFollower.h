// Keeps the camera rig at a fixed offset from a target (the board centre the framing moves), or,
// in pivot mode, turns the rig about the target as the target turns. Moves in the physics step.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace crease {

class CameraFollower : public engine::Behaviour<CameraFollower> {
  public:
    bool findTargetByTag = false;
    std::string targetTag;
    // The followed object (its transform is what is followed).
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Animator> animator;
    bool setCurrentFollowPositionOnStart = true;
    // Offset of the rig from the target's position.
    engine::Vec3 followPosition;
    float positionLerpSpeed = 1.0f;
    bool pivotMode = false;
    bool setCurrentFollowRotationOnStart = true;
    engine::Quat followRotation;
    engine::Vec3 inspector_followRotation;
    // Per second.
    float rotationLerpSpeed = 1.0f;
    bool enablePivotX = false;
    bool enablePivotY = true;
    bool enablePivotZ = false;
    // The rig's Euler angles in degrees, in pivot mode.
    engine::Vec3 lerping_Rotation;

    void Start() override;
    void FixedUpdate() override;

    void InitializePivot();
    void UpdatePivotAroundTarget();
    void UpdateFollowPosition();
};

}  // namespace crease
