// The instance record.
#include "board/EditModeInstanceBhv.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace crease {

namespace {

constexpr float SameWithin = 1e-10f;

}  // namespace

void EditModeInstanceBhv::Awake() {
    _renderer = gameObject()->GetComponent<engine::Renderer>();
    // A material already set is kept; without a MeshRenderer the cast gives null and material
    // stays empty.
    if (!material)
        if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(_renderer)) material = mesh->sharedMaterial;
}

bool EditModeInstanceBhv::operator==(const EditModeInstanceBhv& other) const {
    const float dr = color.r - other.color.r, dg = color.g - other.color.g, db = color.b - other.color.b,
                da = color.a - other.color.a;
    // Squared differences are summed, so one channel alone may be off by about 0.00001. Such
    // closeness does not chain: a == b and b == c can leave a != c.
    return dr * dr + dg * dg + db * db + da * da < SameWithin &&
           (scale - other.scale).SqrMagnitude() < SameWithin;
}

}  // namespace crease
