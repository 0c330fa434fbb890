// A scene object: a name, a tag, a layer, an active flag, a transform and its attached components.
// Objects are created and destroyed through the World; destruction takes effect at the end of the
// frame. A template object is inert: its components get no lifecycle calls, it is never found by
// the Find operations, and it exists only to be copied.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// A type that owns a ComponentKind bit of its own (Component.h): found by that bit, not a cast.
template <class T>
concept KindTagged = requires {
    T::ComponentKinds;
    typename T::KindOwner;
}
&&std::is_same_v<std::remove_const_t<T>, typename T::KindOwner>;

class GameObject final : public Entity {
  public:
    GameObject(World* world, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Objects live in a pool of their own (BlockPool): a merge makes and destroys thousands.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    std::string name;
    std::string tag = "Untagged";
    Transform transform;

    World& world() const { return *world_; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    bool CompareTag(const std::string& t) const { return tag == t; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool IsTemplate() const { return template_; }
    bool IsDestroying() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (KindTagged<T>) {
            for (const auto& c : components_)
                if (c->HasKinds(T::ComponentKinds) && !c->IsDestroying()) return static_cast<T*>(c.get());
        } else {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        if constexpr (KindTagged<T>) {
            for (const auto& c : components_)
                if (c->HasKinds(T::ComponentKinds) && !c->IsDestroying())
                    out.push_back(static_cast<T*>(c.get()));
        } else {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform.Children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls the operation registered under this name (Component::RegisterInvokable) on every
    // component of this object that has one, at once; the way animation events and authored hooks
    // reach behaviours by name. Returns whether any component had it.
    bool SendMessage(const std::string& operation);

    // Called by Transform when the parent changes, with the active state before the change.
    void OnHierarchyActiveMaybeChanged(bool activeBefore);

  private:
    friend class World;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !template_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform.Children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();

    World* world_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool template_ = false;
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;
    std::uint64_t seq_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
