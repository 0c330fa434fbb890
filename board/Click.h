// The board's swipe controller: finds the swiped tile and its group, decides whether the group
// folds across the swipe, hangs the folding side under the pivot and turns it along a curve, then
// merges (a fold) or puts the tiles back (a refusal).
//
// A swipe has four outcomes: nothing (no tile under the start point, a group of fewer than two, or
// a delta of no length), ignored (the axis does not balance and the group is one tile thick across
// the swipe: a log line, no animation), a refusal (the axis does not balance: the tiles swing up
// and fall back while the "CameraError" shake plays) and a fold.
//
// Swipes are ignored while an animation runs, and while an undo's second stage is pending, so that
// a swipe never sees the rebuilt board before its numbers are back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/Direction.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/FingerGestures.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace crease {

class Tile;
class TileCounter;
class TileColorData;
class UndoMove;

class Click : public engine::Behaviour<Click> {
  public:
    using Direction = crease::Direction;

    engine::Ref<TileCounter> tileCounter;
    engine::Ref<engine::Camera> cam;
    engine::RaycastHitInfo hit;
    bool verticallyFoldable = false;
    bool horizontallyFoldable = false;
    bool folding = false;
    bool invalidFold = false;
    engine::Vec3 midPoint;
    engine::Ref<engine::GameObject> pivotPoint;
    engine::Ref<engine::GameObject> tile;
    engine::Ref<engine::GameObject> tileParent;
    float foldSpeed = 4.0f;
    std::int32_t selectedTileNum = 0;
    engine::MaterialPtr tileMaterial;
    std::shared_ptr<TileColorData> tileColorData;
    std::int32_t numOfSwipes = 0;
    engine::AnimationCurve flipCurve;
    engine::AnimationCurve invalidFlipCurve;
    engine::AnimationCurve currentCurve;
    float flipAnimationTime = 0.0f;
    float flipAnimationLength = 0.0f;
    float invalidFoldAnimationLength = 0.0f;
    float currentAnimationLength = 0.0f;
    engine::Ref<engine::GameObject> foldParticleEffectPrefab;
    engine::Ref<engine::GameObject> mergeParticleEffectPrefab;
    Direction swipeDir = Direction::Up;
    float tileSelectionDistance = 2.0f;
    float colorFadeDelay = 0.0f;
    float colorFadeTime = 0.5f;
    float alphaFadeDelay = 0.0f;
    float alphaFadeTime = 0.5f;
    // How fast the fold and refusal curves play: 1 as authored, more with reduced motion.
    float animationSpeed = 1.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The entry point, called by the finger-swipe event.
    void Swipe(const engine::SwipeGesture& gesture);
    Tile* GetNearestTileToSwipe(const engine::Ray& ray);
    void CheckFoldability();
    void InvalidFold();
    bool FoldingInSingleTileDirection();
    void ResetLists();

    // The animation's end and the merge.
    void StopRotation();
    void CreateNewTiles();
    void SetNumber(engine::GameObject* newTile);
    engine::Routine FadeMaterialColor(engine::MaterialPtr material, engine::Color color, float duration,
                                      float delay);

  private:
    // Whether an undo of this board is between its two stages.
    bool RestorePending();

    // Where each tile hung under the pivot lay on the board. A refusal's curve ends at 0, so the
    // tiles come back exactly there; recomputing the place through the pivot's matrices would
    // leave them a rounding error off, and the next balance test would see it.
    struct HungTile {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 localPosition;
        engine::Quat localRotation;
    };
    std::vector<HungTile> hungTiles_;

    std::uint64_t swipeSubscription_ = 0;
    engine::Ref<UndoMove> undoMove_;
};

}  // namespace crease
