// Flashes a sprite: its starting colour plus a flash colour scaled by an animated amount.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/SpriteRenderer.h"

namespace crease {

class ColorLerp : public engine::Behaviour<ColorLerp> {
  public:
    engine::Color originalColor;
    engine::Color flashColor{0.2f, 0.2f, 0.2f, 0.2f};
    engine::Ref<engine::SpriteRenderer> sprite;
    float colorAmount = 0.0f;

    void Start() override;
    void Update() override;
};

}  // namespace crease
