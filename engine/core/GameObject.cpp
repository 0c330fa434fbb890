/*
 * Manages an object's components and its active state. The effective state, activeInHierarchy_,
 * combines the object's own switch with its parent's effective state, and is pushed down to the
 * children and mirrored into each component. Only once the whole subtree is up to date is the
 * world asked to activate or deactivate it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/BlockPool.h"
#include "engine/core/World.h"

namespace engine {

namespace {
BlockPool& ObjectPool() {
    static BlockPool pool;
    return pool;
}
}  // namespace

void* GameObject::operator new(std::size_t size) {
    return ObjectPool().Allocate(size);
}

void GameObject::operator delete(void* pointer, std::size_t size) noexcept {
    ObjectPool().Free(pointer, size);
}

GameObject::GameObject(World* world, std::string objectName)
    : name(std::move(objectName)), transform(this), world_(world) {
    RegisterSelf();
}

GameObject::~GameObject() {
    // Components go first, so that their ids are released while the object still exists.
    components_.clear();
}

bool GameObject::SendMessage(const std::string& operation) {
    bool any = false;
    // Index loop: the operation may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Tested here because CallInvokable logs an error for an unknown name, while a component
        // without the operation is simply passed over.
        if (c->destroying_ || !c->invokables_ || !c->invokables_->count(operation)) continue;
        c->CallInvokable(operation);
        any = true;
    }
    return any;
}

void GameObject::SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    // Colliders carry the layer into the physics world.
    transform.NotifyWatchers();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    world_->AttachComponent(this, std::move(component));
}

void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's stored result instead of walking up to the root, so the parent must be
    // current already; the recursion keeps to that by setting this object before its children. A
    // child switched on under an inactive parent gets true && false = false, yet keeps its own
    // switch.
    const Transform* p = transform.Parent();
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    for (auto& c : components_) c->ownerActive_ = activeInHierarchy_;
    for (Transform* c : transform.Children()) c->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Saved first, since the refresh overwrites it and the comparison needs the old value.
    bool before = activeInHierarchy_;
    activeSelf_ = active;
    OnHierarchyActiveMaybeChanged(before);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool activeBefore) {
    RefreshActiveInHierarchy();
    // Templates keep their flags current but are never activated or deactivated. Switching an
    // object under an inactive parent also ends here, as its effective state stays false.
    if (template_ || activeBefore == activeInHierarchy_) return;
    if (activeInHierarchy_) {
        std::vector<Component*> list;
        world_->CollectSubtreeComponents(this, list, true);
        world_->ActivateComponents(list);
    } else {
        world_->DeactivateSubtree(this);
    }
}

}  // namespace engine
