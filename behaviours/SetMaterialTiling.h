// Tiles a material by its object's size, so that a stretched floor keeps square tiles.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vec2.h"
#include "engine/render/Material.h"

namespace crease {

class SetMaterialTiling : public engine::Behaviour<SetMaterialTiling> {
  public:
    engine::MaterialPtr material;
    engine::Vec2 tilingScaleMultiplier{1.0f, 1.0f};

    void Awake() override { UpdateTiling(); }
    void UpdateTiling();
};

}  // namespace crease
