// Obstacles are built of several colliders under one root; removing the root removes all of them at
// once, while a collider somewhere inside the player's hierarchy must never take the player away.
#include "behaviours/Destroyer.h"

#include "behaviours/Utils.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace crease {

void Destroyer::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* object = other->gameObject();
    engine::GameObject* root = Utils::RootParent(&object->transform)->gameObject();
    if (object->CompareTag("Player") || root->CompareTag("Player")) return;
    world().Destroy(root);
}

}  // namespace crease
