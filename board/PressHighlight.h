// Shows which tiles a swipe would take before the finger moves: while a finger (or the mouse
// button) is down on the board, the connected group under the point it went down on is lit, since
// that point, not where the finger is now, picks the group a swipe folds. It goes out when the
// finger lifts or is cancelled, or as soon as a fold or an undo moves tiles. With no finger down,
// the group under the keyboard's cursor is lit while the cursor shows.
//
// The light is an ink rim under each tile of the group and a pale veil over its face: drawn apart
// from the tiles, so it suits every skin, and unlike the hint's gold rims. It only shows: what a
// swipe does is Click's alone.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"

namespace crease {

class BoardCursor;
class Click;
class Tile;
class UndoMove;

class PressHighlight : public engine::Behaviour<PressHighlight> {
  public:
    static constexpr engine::Color RimColour = engine::Color::FromHex(0x1B1F2E);
    static constexpr engine::Color VeilColour = engine::Color::FromHex(0xFFFBF3, 0.42f);

    // Found in the scene when left unset.
    engine::Ref<Click> click;
    engine::Ref<UndoMove> undo;
    engine::Ref<BoardCursor> cursor;

    // The tiles lit now, in the order of the group's search.
    const std::vector<engine::Ref<engine::GameObject>>& LitTiles() const { return lit; }
    // Whether a finger on the board holds the light (rather than the keyboard's cursor).
    bool Pressed() const { return finger.has_value(); }

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    // The group a swipe from this screen point would fold; empty where it would fold nothing.
    std::vector<Tile*> GroupAtScreenPoint(engine::Vec2 point);
    std::vector<Tile*> GroupAtCell(engine::Vec3 cell);
    void Light(const std::vector<Tile*>& group);
    void Clear();
    bool BoardBusy();

    std::optional<int> finger;
    engine::Vec2 pressedAt;
    // What the light was worked out from: the board's fold count and tile count, and the cursor's
    // cell, so that it is worked out again only when one of them changes.
    std::int64_t litFor = -1;
    engine::Vec3 litCell;
    std::vector<engine::Ref<engine::GameObject>> lit;
    // Pairs of rim and veil, reused from one group to the next.
    std::vector<engine::Ref<engine::GameObject>> marks;
    engine::MaterialPtr rimMaterial;
    engine::MaterialPtr veilMaterial;
};

}  // namespace crease
