// The ground under the backdrop's block field: coloured with the zone's empty-spot colour, so that
// where a tile has folded away an empty spot shows through the hole.
#pragma once

#include <memory>

#include "board/ZoningData.h"
#include "engine/core/Behaviour.h"

namespace crease {

class Base : public engine::Behaviour<Base> {
  public:
    std::shared_ptr<const ZoningData> zoningData;

    void Start() override;
};

}  // namespace crease
