// The per-object material rule of mesh renderers.
#include "engine/render/MeshRenderer.h"

namespace engine {

// ownCopy_ is left out, so it starts empty; a new field must be added here by hand.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Behaviour<MeshRenderer, Renderer>(o), mesh(o.mesh), size(o.size), sharedMaterial(o.sharedMaterial) {
    sortingOrder = o.sortingOrder;
    castShadows = o.castShadows;
}

bool MeshRenderer::OwnsMaterial() const {
    // Without the null check a bare renderer would count as owner, since an empty weak_ptr locks
    // to null.
    return sharedMaterial != nullptr && ownCopy_.lock() == sharedMaterial;
}

MaterialPtr MeshRenderer::material() {
    if (OwnsMaterial()) return sharedMaterial;
    sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>("Default");
    ownCopy_ = sharedMaterial;
    return sharedMaterial;
}

}  // namespace engine
