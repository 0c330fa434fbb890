// The ground's colour.
#include "board/Base.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace crease {

void Base::Start() {
    auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer || !zoningData) return;
    // Its own copy: the colour is this level's, the material may be shared with other objects.
    renderer->material()->color = zoningData->GetCurrentZone().emptySpotColor;
}

}  // namespace crease
