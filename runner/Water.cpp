// Splashes.
#include "runner/Water.h"

#include <algorithm>

#include "behaviours/Utils.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace crease {

// Gives each falling figure one splash by remembering the root object of every collider that
// enters, at the entering part's x and z and the water's own height.
void Water::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* object = other->gameObject();
    engine::GameObject* root = Utils::RootParent(&object->transform)->gameObject();
    const bool splashed =
        std::any_of(gameObjectsAlreadySplashed.begin(), gameObjectsAlreadySplashed.end(),
                    [root](const engine::Ref<engine::GameObject>& r) { return r.Get() == root; });
    if (splashed) return;
    if (const engine::GameObject* splash = splashPrefab.Get()) {
        const engine::Vec3 at = object->transform.Position();
        world().Instantiate(splash, {at.x, gameObject()->transform.Position().y, at.z},
                            engine::Quat::Identity());
    }
    // Recorded even without a splash prefab, and kept after the object leaves, so re-entry adds
    // nothing.
    gameObjectsAlreadySplashed.emplace_back(root);
}

// Destroys the object holding the collider, not its root.
void Water::OnTriggerExit(engine::Collider* other) {
    if (destroyOnTriggerExit && other) world().Destroy(other->gameObject());
}

}  // namespace crease
