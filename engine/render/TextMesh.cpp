// World-space text sizes.
#include "engine/render/TextMesh.h"

namespace engine {

float TextMesh::LineHeight() const {
    return 0.1f * characterSize * static_cast<float>(EffectiveFontSize());
}

}  // namespace engine
