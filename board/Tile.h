// One numbered square of the board: its number, its four neighbour points and the search for the
// connected group a swipe acts on. Tiles register with the board's TileCounter the moment they are
// created and read their number from their child text when they start.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"

namespace crease {

class TileCounter;
class TileColorData;

class Tile : public engine::Behaviour<Tile> {
  public:
    // Tiles start before the undo history (which reads every number when it starts) and before the
    // camera framing.
    static constexpr int ExecutionOrder = -50;

    engine::Ref<TileCounter> tileCounter;
    std::int32_t number = 0;
    // Authored on the template for the people who edit it; the board logic never reads these two.
    engine::MaterialPtr tileMaterial;
    std::shared_ptr<TileColorData> tileColorData;
    float tileSpacing = 1.0f;
    // Forward (+z), back (-z), left (-x), right (+x) of the tile's start position.
    std::vector<engine::Vec3> connectedTilePositions;

    void Awake() override;
    void Start() override;

    // The connected group: tiles reached through the four neighbour points whose number (or, failing
    // that, shared material) matches the tile that found them. An empty `connectedTiles` is replaced
    // by a new list, which is what comes back; otherwise the search continues in `connectedTiles`
    // and the result is that same list. The swiped tile is not put in first: it joins only when a
    // neighbour finds it again, so a tile without a matching neighbour gets an empty group.
    std::vector<Tile*> GetConnectedTiles(std::vector<Tile*> connectedTiles);
    // Continues the search from this tile into `tiles`.
    void AddConnectedTilesToList(std::vector<Tile*>& tiles);

  private:
    // The search proper, appending to `list` (whose tiles carry `mark`).
    void SearchFrom(std::vector<Tile*>& list, std::uint64_t mark);
    // Whether `other` belongs with this tile: the same number, or the very same shared material.
    bool Matches(const Tile& other) const;

    // Which search last put this tile into its list: a membership test in constant time, so that
    // the group of a full 32 x 32 board is not a quadratic walk over the list.
    std::uint64_t searchMark_ = 0;
};

}  // namespace crease
