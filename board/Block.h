// One block of the backdrop's field. It takes the zone's material, hangs itself under "Blocks",
// joins its generator's list, and, once armed, removes itself where a tile lies over it; half a
// second after it started the behaviour goes, so that tiles moving later (folds) clear nothing.
#pragma once

#include <memory>

#include "board/ZoningData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace crease {

class BlockGenerator;

class Block : public engine::Behaviour<Block> {
  public:
    // How long after it starts a block can still be cleared by a tile.
    static constexpr float ArmedSeconds = 0.5f;

    engine::Ref<BlockGenerator> blockGenerator;
    bool destroyOverlappingBlocks = false;
    std::shared_ptr<const ZoningData> zoningData;

    void Start() override;
    void OnTriggerStay(engine::Collider* other) override;
};

}  // namespace crease
