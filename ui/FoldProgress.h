// Drives the HUD's progress bar from the board: the share of the way from the level's starting
// tiles to the single tile that wins it. The puzzle has no score, so this is what fills the bar;
// an undo empties it again as far as it goes back.
#pragma once

#include <cstddef>

#include "engine/core/Behaviour.h"

namespace crease {

class FoldProgress : public engine::Behaviour<FoldProgress> {
  public:
    void Update() override;

  private:
    std::size_t mostTiles = 0;
    std::size_t shownTiles = 0;
};

}  // namespace crease
