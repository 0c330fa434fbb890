// The sprite renderer's quad size.
#include "engine/render/SpriteRenderer.h"

namespace engine {

Vec2 SpriteRenderer::Size() const {
    if (!sprite) return {};
    // A sprite authored with no pixels per unit would divide by zero; one unit per pixel is the
    // least surprising reading of it.
    float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 1.0f;
    return sprite->pixelSize / ppu;
}

}  // namespace engine
