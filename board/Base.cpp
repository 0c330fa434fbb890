// The ground's colour.
#include "board/Base.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace crease {

void Base::Start() {
    auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer || !zoningData) return;
    // Its own copy: the colour is this level's, the material may be shared with other objects.
    const ZoningData::Zone zone = zoningData->GetCurrentZone();
    renderer->material()->color = zone.emptySpotColor;
    // Beyond the block field the view shows the blocks' colour, so that a wide screen sees no edge
    // of the field.
    if (engine::Camera* camera = engine::Camera::Main(); camera && zone.backgroundMaterial)
        camera->backgroundColor = zone.backgroundMaterial->color;
}

}  // namespace crease
