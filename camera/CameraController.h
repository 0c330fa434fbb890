// Frames the level's board for the screen once, when the level starts: the field of view (or size)
// from the aspect ratio, the follower's target to the centre of the tiles, and the orthographic
// size from the board's width and the aspect ratio, between two authored reference points each.
// Also the scene's camera service: other code reaches the main camera through Instance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

    // Fitting the board to the screen, after the width lines: the whole board, tile edges and
    // thickness included, is seen through the camera as it will stand, and the size grows until
    // the board takes at most `boardFill` of the free width or height (between the HUD's bands,
    // given as shares of the screen's height), whichever binds; so a board of any depth stays on
    // the screen. The camera then shifts in its own image plane to put the board's picture in the
    // middle of the free space (a tilted camera sees the near rows larger than the far ones). A
    // perspective camera stands where its view at the target is the orthographic size high, so
    // one size frames both kinds of camera.
    bool fitBoardToScreen = false;
    float boardFill = 0.885f;
    float screenTopBand = 0.0f;
    float screenBottomBand = 0.0f;
    // A tile's footprint around its centre and its thickness around its y.
    float tileExtent = 1.0f;
    float tileThickness = 0.0f;

    // Room that a screen over the board keeps for itself while it shows (the start screen's title,
    // buttons and caption), as shares of the screen's height (top, bottom) and width (left,
    // right), the HUD's bands included. While it is set the board is framed in what is left.
    struct ScreenRoom {
        float top = 0.0f, bottom = 0.0f, left = 0.0f, right = 0.0f;
    };
    // Frames the board around `room`, now if the level is framed already, else when it is.
    void FrameAround(const ScreenRoom& room);
    // Back to the HUD's framing, gliding there over `seconds` (0: at once); nothing if no room
    // was kept.
    void FrameForRound(float seconds);
    bool Gliding() const { return glideLeft_ > 0.0f; }

    void Awake() override;
    void Start() override;
    void Update() override;

    void InitializeFOV();
    void AdjustCameraPosition();
    // The fit described above, for the tile centres given; the camera's size and place.
    void FitBoard(const std::vector<engine::Vec3>& tileCentres);
    // The same fit into the part of the screen that `room` leaves free.
    void FitBoardInto(const std::vector<engine::Vec3>& tileCentres, const ScreenRoom& room);
    // Hands the rig from the follower to the lerper: the target named `targetName` when a name is
    // given (an empty one counts), otherwise the one at `targetIndex`.
    void LerpToTarget(std::int32_t targetIndex, const std::optional<std::string>& targetName,
                      const engine::Vec3& addPosition);

  private:
    struct Pose {
        engine::Vec3 local;
        float size = 0.0f;
    };
    Pose CurrentPose() const;
    void SetPose(const Pose& pose);
    // The fit again from the width lines' pose, into `room`.
    void Refit(const ScreenRoom& room);

    std::optional<ScreenRoom> room_;
    bool framed_ = false;
    std::vector<engine::Vec3> framedCentres_;
    Pose widthLinesPose_;  // where the width lines put the camera, before any fit
    Pose glideFrom_, glideTo_;
    float glideLeft_ = 0.0f, glideLength_ = 0.0f;
};

}  // namespace crease
