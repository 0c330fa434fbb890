// Texture scrolling.
#include "behaviours/ScrollMaterial.h"

#include "engine/core/Time.h"

namespace crease {

// Sets the offset outright from the fixed clock instead of adding to it.
void ScrollMaterial::FixedUpdate() {
    if (material) material->mainTextureOffset = {0.0f, scrollSpeed * engine::Time::FixedTime()};
}

}  // namespace crease
