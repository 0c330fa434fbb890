// Hierarchy walks used by the game controller and the trigger behaviours.
#include "behaviours/Utils.h"

namespace crease {

// Climbs parent links one at a time until a transform has none, so the cost grows with depth and
// the links must not form a cycle. A null transform yields null, false or an unchanged list.
engine::Transform* Utils::RootParent(engine::Transform* transform) {
    if (!transform) return nullptr;
    while (transform->Parent()) transform = transform->Parent();
    return transform;
}

void Utils::GetAllAscendants(engine::Transform* transform, std::vector<engine::GameObject*>& list) {
    AddAllAscendantsToList(transform, list);
}

void Utils::AddAllAscendantsToList(engine::Transform* transform, std::vector<engine::GameObject*>& list) {
    if (!transform) return;
    // Appends without clearing, so a list that is passed in again keeps its earlier entries.
    for (engine::Transform* t = transform->Parent(); t; t = t->Parent()) list.push_back(t->gameObject());
}

bool Utils::IsDescendentOf(const engine::Transform* child, const engine::Transform* ascendant) {
    if (!child || !ascendant) return false;
    for (const engine::Transform* t = child->Parent(); t; t = t->Parent())
        if (t == ascendant) return true;
    return false;
}

}  // namespace crease
