// The keyboard's place on the board: a frame around one tile, shown once an arrow key is pressed.
// Arrows move it to the next tile that way; the front end folds the group under it. It keeps to a
// tile in play: when its tile folds away, it moves to the nearest one left.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace crease {

class BoardCursor : public engine::Behaviour<BoardCursor> {
  public:
    // The frame drawn around the tile; hidden until the cursor is first used.
    engine::Ref<engine::GameObject> frame;

    // Shows the cursor (on the tile nearest the board's centre the first time); true when it was
    // hidden.
    bool Show();
    bool Visible() const;
    // Moves to the nearest tile in the board direction (dx, dz): one of the four axes.
    void Move(int dx, int dz);
    // The centre of the tile under the cursor (world; y 0), or none when no tile is in play.
    bool Target(engine::Vec3& out) const;

    void LateUpdate() override;

  private:
    void Snap();
    engine::Vec3 cell;
    bool placed = false;
};

}  // namespace crease
