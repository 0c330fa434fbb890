// Flashes a sprite: its starting colour plus a flash colour scaled by an animated amount.
#include "behaviours/ColorLerp.h"

#include "engine/core/GameObject.h"

namespace crease {

void ColorLerp::Start() {
    if (const engine::SpriteRenderer* s = sprite.Get()) originalColor = s->color;
}

void ColorLerp::Update() {
    if (engine::SpriteRenderer* s = sprite.Get())
        s->color = {
            originalColor.r + flashColor.r * colorAmount, originalColor.g + flashColor.g * colorAmount,
            originalColor.b + flashColor.b * colorAmount, originalColor.a + flashColor.a * colorAmount};
}

}  // namespace crease
