// Lays the backdrop's block field around the ground "Base": 5s columns by 6s rows of blocks one
// unit apart (s the larger of the ground's x and z scale), then, a hundredth of a second later,
// centres the field on the origin and arms the blocks, which clear themselves where tiles lie.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace crease {

class BlockGenerator : public engine::Behaviour<BlockGenerator> {
  public:
    std::vector<engine::Ref<engine::GameObject>> allBlocks;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::GameObject> midPoint;
    engine::Ref<engine::GameObject> ground;

    void Awake() override;
    void Start() override;
    // Centres the field on the origin (on the board's own lattice: see the definition) and arms
    // the blocks.
    void moveTransform();
};

}  // namespace crease
