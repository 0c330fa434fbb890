// Lets designers group objects under one parent in a template and have them stand free in play.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class UnparentChildrenOnStart : public engine::Behaviour<UnparentChildrenOnStart> {
  public:
    void Start() override;
};

}  // namespace crease
