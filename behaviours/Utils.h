// Walking the object hierarchy upwards: the root of an object, its ancestors, and ancestry tests.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace crease {

class Utils {
  public:
    // The topmost ancestor; the transform itself when it has no parent.
    static engine::Transform* RootParent(engine::Transform* transform);
    // Same as AddAllAscendantsToList.
    static void GetAllAscendants(engine::Transform* transform, std::vector<engine::GameObject*>& list);
    // Appends every ancestor's object, nearest parent first, up to the root; not the object itself.
    static void AddAllAscendantsToList(engine::Transform* transform, std::vector<engine::GameObject*>& list);
    // Whether `ascendant` is one of `child`'s ancestors (an object is not its own descendant).
    static bool IsDescendentOf(const engine::Transform* child, const engine::Transform* ascendant);
};

}  // namespace crease
