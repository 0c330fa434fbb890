// An object that exists on one level only (a hint on the first level, a prop of a boss level).
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace crease {

class DestroyDependingOnLevel : public engine::Behaviour<DestroyDependingOnLevel> {
  public:
    // The one level number (from 1) on which the object stays.
    std::int32_t destroyIfNotLevel = 1;

    void Start() override;
};

}  // namespace crease
