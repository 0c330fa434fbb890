// Framing. Only the width of the board enters the size: boards are designed to be taller than
// wide, and the lower clamp of the size keeps the tallest board in view.
#include "camera/CameraController.h"

#include <algorithm>
#include <vector>

#include "behaviours/MathUtils.h"
#include "board/TileCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace crease {

void CameraController::Awake() {
    Instance = this;
}

void CameraController::Start() {
    if (adjustFOV) InitializeFOV();
    AdjustCameraPosition();
}

void CameraController::InitializeFOV() {
    engine::Camera* camera = mainCamera.Get();
    if (!camera) return;
    const float a = camera->Aspect();
    float v = MathUtils::GetYValueFromLine(a, {aspectRatio1, fov1}, {aspectRatio2, fov2});
    v = engine::Mathf::Clamp(v, minFOV, maxFOV);
    if (camera->orthographic)
        camera->orthographicSize = v;
    else
        camera->fieldOfView = v;
}

void CameraController::AdjustCameraPosition() {
    engine::Camera* camera = mainCamera.Get();
    TileCounter* counter = TileCounter::Instance.Get();
    CameraFollower* follower = cameraFollower.Get();
    if (!camera || !counter) return;
    std::vector<float> xs;
    std::vector<float> ys;
    std::vector<float> zs;
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
        if (const engine::GameObject* tile = ref.Get()) {
            const engine::Vec3 p = tile->transform.LocalPosition();
            xs.push_back(p.x);
            ys.push_back(p.y);
            zs.push_back(p.z);
        }
    }
    // A board without tiles has no box to frame: the camera stays as authored.
    if (xs.empty()) return;
    const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
    const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
    const auto [minZ, maxZ] = std::minmax_element(zs.begin(), zs.end());
    if (follower && follower->target)
        follower->target->transform.SetPosition(
            {(*maxX + *minX) * 0.5f, (*maxY + *minY) * 0.5f, (*maxZ + *minZ) * 0.5f});
    const float a = camera->Aspect();
    const float size =
        MathUtils::GetYValueFromLine(*maxX - *minX, tileWidthOrthoSize1, tileWidthOrthoSize2) *
        MathUtils::GetYValueFromLine(a, aspectRatioOrthoMultiplier1, aspectRatioOrthoMultiplier2);
    camera->orthographicSize = size;
    camera->orthographicSize =
        engine::Mathf::Clamp(camera->orthographicSize, tileWidthOrthoSize1.y, MaxOrthographicSize);
}

void CameraController::LerpToTarget(std::int32_t targetIndex, const std::optional<std::string>& targetName,
                                    const engine::Vec3& addPosition) {
    if (CameraFollower* follower = cameraFollower.Get()) follower->SetEnabled(false);
    TransformLerper* lerper = transformLerper.Get();
    if (!lerper) {
        engine::Log::Error("CameraController.LerpToTarget: there is no TransformLerper");
        return;
    }
    lerper->SetEnabled(true);
    const std::int32_t index = targetName ? lerper->FindTargetIndex(*targetName) : targetIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= lerper->targets.size()) {
        engine::Log::Error("CameraController.LerpToTarget: there is no target at index " +
                           std::to_string(index));
        return;
    }
    lerper->LerpToTarget(lerper->targets[static_cast<std::size_t>(index)], addPosition);
}

}  // namespace crease
