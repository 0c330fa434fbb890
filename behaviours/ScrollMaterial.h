// Scrolls a material's main texture with the physics clock.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace crease {

class ScrollMaterial : public engine::Behaviour<ScrollMaterial> {
  public:
    engine::MaterialPtr material;
    float scrollSpeed = 0.0f;

    void FixedUpdate() override;
};

}  // namespace crease
