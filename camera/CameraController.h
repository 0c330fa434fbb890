// Frames the level's board for the screen once, when the level starts: the field of view (or size)
// from the aspect ratio, the follower's target to the centre of the tiles, and the orthographic
// size from the board's width and the aspect ratio, between two authored reference points each.
// Also the scene's camera service: other code reaches the main camera through Instance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "camera/CameraFollower.h"
#include "camera/TransformLerper.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Camera.h"

namespace crease {

class CameraController : public engine::Behaviour<CameraController> {
  public:
    // Frames after the tiles have started and the undo history has recorded, once the level that
    // the game controller creates is in place.
    static constexpr int ExecutionOrder = 100;

    // The largest orthographic size framing ever sets.
    static constexpr float MaxOrthographicSize = 10000.0f;

    static inline engine::Ref<CameraController> Instance;

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<CameraFollower> cameraFollower;
    engine::Ref<TransformLerper> transformLerper;
    bool adjustFOV = false;
    float aspectRatio1 = 0.46182266f;
    float fov1 = 100.0f;
    float aspectRatio2 = 0.75f;
    float fov2 = 80.0f;
    float minFOV = 60.0f;
    float maxFOV = 150.0f;
    // Board width (between tile centres along x) -> orthographic size; y of the first point is also
    // the smallest size.
    engine::Vec2 tileWidthOrthoSize1;
    engine::Vec2 tileWidthOrthoSize2;
    // Aspect ratio (width / height) -> a multiplier on that size.
    engine::Vec2 aspectRatioOrthoMultiplier1;
    engine::Vec2 aspectRatioOrthoMultiplier2;

    void Awake() override;
    void Start() override;

    void InitializeFOV();
    void AdjustCameraPosition();
    // Hands the rig from the follower to the lerper: the target named `targetName` when a name is
    // given (an empty one counts), otherwise the one at `targetIndex`.
    void LerpToTarget(std::int32_t targetIndex, const std::optional<std::string>& targetName,
                      const engine::Vec3& addPosition);
};

}  // namespace crease
