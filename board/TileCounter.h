// The board's registry: every tile in play, the scratch lists one swipe fills and empties, and the
// win test (exactly one tile left), run every frame one second late.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace crease {

class TileCounter : public engine::Behaviour<TileCounter> {
  public:
    // The registry of the loaded board (none once it is gone).
    static inline engine::Ref<TileCounter> Instance;

    // In registration order; the undo history relies on that order.
    std::vector<engine::Ref<engine::GameObject>> playableTiles;
    // Scratch lists of the swipe being evaluated or animated; empty at rest.
    std::vector<engine::Ref<engine::GameObject>> selectedTiles;
    std::vector<engine::Vec3> tilePositions;
    std::vector<engine::Vec3> stationaryTiles;
    std::vector<float> xPositions;
    std::vector<float> zPositions;

    // Rises whenever a tile's number or material may have changed outside a tween (a tile made, a
    // number set by a merge or an undo), so that the numbers' look is worked out again then only.
    std::uint64_t numbersRevision = 0;
    void NumbersChanged() { ++numbersRevision; }

    void Awake() override;
    void Update() override;

    // Completes the level when exactly one tile is left; otherwise nothing.
    void Win();
};

}  // namespace crease
