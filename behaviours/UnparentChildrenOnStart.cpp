// Detaches every child; each keeps its placement in the world.
#include "behaviours/UnparentChildrenOnStart.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace crease {

void UnparentChildrenOnStart::Start() {
    // A copy: detaching changes the list being walked.
    std::vector<engine::Transform*> children = transform().Children();
    for (engine::Transform* child : children) child->SetParent(nullptr, true);
}

}  // namespace crease
