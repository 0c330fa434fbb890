// The board's undo history: a full snapshot (position, number, material of every tile in play)
// when the level starts and after every completed fold, and the two-stage restore of the state
// before the last: the tiles' positions at once, their numbers, texts and materials 0.01 s later.
//
// An undo is ignored while a fold or refusal animates and while a restore's second stage is still
// pending, so the two stages of one restore always describe the same state, and once one tile is
// left: that is the win, and it stands.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"

namespace crease {

class Click;
class TileCounter;

class UndoMove : public engine::Behaviour<UndoMove> {
  public:
    // Records its first state when it starts, after every tile of the level has read its number.
    static constexpr int ExecutionOrder = 50;

    engine::Ref<TileCounter> tileCounter;
    engine::Ref<Click> click;
    std::int32_t numOfSavedPos = 0;
    engine::Ref<engine::GameObject> tile;
    engine::Ref<engine::GameObject> tileParent;
    std::vector<std::vector<engine::Vec3>> listOfPositions;
    std::vector<std::vector<std::int32_t>> listOfTileNumbers;
    std::vector<std::vector<engine::MaterialPtr>> listOfTileMaterials;
    engine::Ref<engine::GameObject> undoButton;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Bound to the undo button's click.
    void Undo();
    // The second stage of a restore, by name 0.01 s after Undo.
    void SetNumbers();
    // Drops the current state, by name 0.01 s after Undo (after SetNumbers).
    void UpdateListsAfterUndo();

    // Whether a restore has rebuilt the tiles and not yet given them their numbers or dropped the
    // undone state.
    bool RestorePending() const;

  private:
    void RecordState();
};

}  // namespace crease
