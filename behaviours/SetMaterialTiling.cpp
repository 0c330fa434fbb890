// Tiling by size.
#include "behaviours/SetMaterialTiling.h"

#include "engine/core/GameObject.h"

namespace crease {

// Repeats are local x and z scale divided by the multiplier: scale 10 over 2 gives 5. A zero
// multiplier changes nothing.
void SetMaterialTiling::UpdateTiling() {
    if (!material || tilingScaleMultiplier.x == 0.0f || tilingScaleMultiplier.y == 0.0f) return;
    const engine::Vec3 s = gameObject()->transform.LocalScale();
    material->mainTextureScale = {s.x / tilingScaleMultiplier.x, s.z / tilingScaleMultiplier.y};
}

}  // namespace crease
