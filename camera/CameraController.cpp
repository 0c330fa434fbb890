// Framing. The width lines give the size most boards want; the fit after them makes sure the
// board's depth, the HUD's bands and a tilted or perspective camera never push a tile off the
// screen, which the width alone cannot promise for a level file of any shape.
#include "camera/CameraController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "behaviours/MathUtils.h"
#include "board/TileCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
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
    if (fitBoardToScreen) {
        std::vector<engine::Vec3> centres;
        for (std::size_t i = 0; i < xs.size(); ++i) centres.push_back({xs[i], ys[i], zs[i]});
        widthLinesPose_ = CurrentPose();
        framedCentres_ = centres;
        framed_ = true;
        if (room_)
            FitBoardInto(centres, *room_);
        else
            FitBoard(centres);
    }
}

CameraController::Pose CameraController::CurrentPose() const {
    const engine::Camera* camera = mainCamera.Get();
    if (!camera) return {};
    return {camera->transform().LocalPosition(), camera->orthographicSize};
}

void CameraController::SetPose(const Pose& pose) {
    engine::Camera* camera = mainCamera.Get();
    if (!camera) return;
    camera->transform().SetLocalPosition(pose.local);
    camera->orthographicSize = pose.size;
}

void CameraController::Refit(const ScreenRoom& room) {
    SetPose(widthLinesPose_);
    FitBoardInto(framedCentres_, room);
}

void CameraController::FrameAround(const ScreenRoom& room) {
    room_ = room;
    glideLeft_ = 0.0f;
    if (framed_) Refit(room);
}

void CameraController::FrameForRound(float seconds) {
    if (!room_) return;
    room_.reset();
    if (!framed_) return;
    const Pose from = CurrentPose();
    Refit({screenTopBand, screenBottomBand, 0.0f, 0.0f});
    if (seconds <= 0.0f) return;
    glideFrom_ = from;
    glideTo_ = CurrentPose();
    glideLength_ = seconds;
    glideLeft_ = seconds;
    SetPose(from);
}

void CameraController::Update() {
    if (glideLeft_ <= 0.0f) return;
    glideLeft_ = std::max(glideLeft_ - engine::Time::DeltaTime(), 0.0f);
    // Eased at both ends, as the start screen's own parts slide away.
    const float t = 1.0f - glideLeft_ / glideLength_;
    const float e = t * t * (3.0f - 2.0f * t);
    SetPose({glideFrom_.local + (glideTo_.local - glideFrom_.local) * e,
             glideFrom_.size + (glideTo_.size - glideFrom_.size) * e});
}

void CameraController::FitBoard(const std::vector<engine::Vec3>& tileCentres) {
    FitBoardInto(tileCentres, {screenTopBand, screenBottomBand, 0.0f, 0.0f});
}

void CameraController::FitBoardInto(const std::vector<engine::Vec3>& tileCentres, const ScreenRoom& room) {
    engine::Camera* camera = mainCamera.Get();
    if (!camera || tileCentres.empty()) return;
    engine::Transform& eye = camera->transform();
    engine::Vec3 boxMin = tileCentres.front(), boxMax = tileCentres.front();
    for (const engine::Vec3& p : tileCentres)
        for (int axis = 0; axis < 3; ++axis) {
            boxMin[axis] = std::min(boxMin[axis], p[axis]);
            boxMax[axis] = std::max(boxMax[axis], p[axis]);
        }
    const engine::Vec3 centre = (boxMin + boxMax) * 0.5f;
    const engine::Vec3 forward = eye.Forward();
    const engine::Vec3 up = eye.Up();
    const engine::Vec3 right = eye.Right();
    const float halfTile = tileExtent * 0.5f;
    const float halfThickness = tileThickness * 0.5f;
    // Every tile's own corners: under a perspective a missing corner of the board's box would
    // count as if it were there, larger near the eye.
    std::vector<engine::Vec3> corners;
    for (const engine::Vec3& p : tileCentres)
        for (float x : {-halfTile, halfTile})
            for (float y : {-halfThickness, halfThickness})
                for (float z : {-halfTile, halfTile}) corners.push_back(p + engine::Vec3{x, y, z});

    // An orthographic camera keeps its authored distance, which only the clip planes care about.
    const float authoredDistance = std::max(eye.LocalPosition().Magnitude(), camera->nearClipPlane * 2.0f);
    const float tanHalfFov = std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    auto distanceFor = [&](float size) {
        return camera->orthographic || tanHalfFov <= 0.0f ? authoredDistance : size / tanHalfFov;
    };
    const float freeBottom = room.bottom;
    const float freeHeight = std::max(1.0f - room.top - room.bottom, 0.05f);
    const float freeLeft = room.left;
    const float freeWidth = std::max(1.0f - room.left - room.right, 0.05f);
    const float fill = std::max(boardFill, 0.05f);
    const float aspect = camera->Aspect();

    // The picture's size is close to inversely proportional to the size once the eye is well
    // away from the board, and its place moves with the shift, so a few rounds settle both to well
    // under a pixel. The rounds start with the eye at least twice the board's reach away, so that
    // no corner comes near it; the size may fall back towards the width lines' size, never below.
    const float widthSize = camera->orthographicSize;
    float reach = 0.0f;
    for (const engine::Vec3& corner : corners) reach = std::max(reach, (corner - centre).Magnitude());
    float size = widthSize;
    if (!camera->orthographic && tanHalfFov > 0.0f) size = std::max(size, 2.0f * reach * tanHalfFov);
    engine::Vec3 shift;
    for (int round = 0; round < 12; ++round) {
        eye.SetPosition(centre + shift - forward * distanceFor(size));
        camera->orthographicSize = size;
        float lowX = 1e30f, highX = -1e30f, lowY = 1e30f, highY = -1e30f;
        for (const engine::Vec3& corner : corners) {
            const engine::Vec3 v = camera->WorldToViewportPoint(corner);
            lowX = std::min(lowX, v.x);
            highX = std::max(highX, v.x);
            lowY = std::min(lowY, v.y);
            highY = std::max(highY, v.y);
        }
        const float taken = std::max((highX - lowX) / freeWidth, (highY - lowY) / freeHeight);
        const float offX = (lowX + highX) * 0.5f - (freeLeft + freeWidth * 0.5f);
        const float offY = (lowY + highY) * 0.5f - (freeBottom + freeHeight * 0.5f);
        if (!std::isfinite(taken) || !std::isfinite(offX) || !std::isfinite(offY)) break;
        shift += right * (offX * 2.0f * size * aspect) + up * (offY * 2.0f * size);
        size = engine::Mathf::Clamp(size * taken / fill, widthSize, MaxOrthographicSize);
    }
    camera->orthographicSize = size;

    // Where the rig will stand once the follower has moved it to the target, the camera stands at
    // the place found, relative to it.
    const engine::Vec3 place = centre + shift - forward * distanceFor(size);
    engine::Transform* rigTransform = eye.Parent();
    if (!rigTransform) {
        eye.SetPosition(place);
        return;
    }
    engine::Vec3 rigPosition = rigTransform->Position();
    if (const CameraFollower* follower = cameraFollower.Get(); follower && follower->target)
        rigPosition = follower->target->transform.Position() + follower->followPosition;
    eye.SetLocalPosition(engine::Quat::Inverse(rigTransform->Rotation()) * (place - rigPosition));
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
