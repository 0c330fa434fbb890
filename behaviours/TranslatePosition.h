// Moves an object steadily along the world axes.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vec3.h"

namespace crease {

class TranslatePosition : public engine::Behaviour<TranslatePosition> {
  public:
    engine::Vec3 translation;

    void FixedUpdate() override;
};

}  // namespace crease
