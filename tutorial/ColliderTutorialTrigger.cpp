// Contact triggers.
#include "tutorial/ColliderTutorialTrigger.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace crease {

// Completes the trigger when a contact of the chosen kind involves an object with an accepted tag.
// The four physics callbacks each pass their own kind and the other object here, so the filtering
// is done in one place.
void ColliderTutorialTrigger::Contact(CollisionType type, const engine::GameObject* other) {
    if (type != collisionType || !other) return;
    // Tags must match exactly, and an empty tagsAccepted accepts nothing.
    if (std::find(tagsAccepted.begin(), tagsAccepted.end(), other->tag) != tagsAccepted.end()) Complete();
}

void ColliderTutorialTrigger::OnCollisionEnter(const engine::Collision& collision) {
    Contact(CollisionType::CollisionEnter, collision.gameObject);
}

void ColliderTutorialTrigger::OnCollisionExit(const engine::Collision& collision) {
    Contact(CollisionType::CollisionExit, collision.gameObject);
}

void ColliderTutorialTrigger::OnTriggerEnter(engine::Collider* other) {
    // A null collider becomes a null object, which Contact ignores.
    Contact(CollisionType::TriggerEnter, other ? other->gameObject() : nullptr);
}

void ColliderTutorialTrigger::OnTriggerExit(engine::Collider* other) {
    Contact(CollisionType::TriggerExit, other ? other->gameObject() : nullptr);
}

}  // namespace crease
