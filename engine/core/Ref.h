// Weak references to scene objects and components. A Ref reads as none once the destruction of
// what it points to has taken effect; copying a Ref while a template is copied remaps it into the
// copy when it pointed inside the template.
#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/Entity.h"

namespace engine {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Entity*>(p)->Id() : EntityId{}) {}
    Ref(const Ref& o) : id_(RefRemap::Map(o.id_)) {}
    Ref& operator=(const Ref& o) {
        id_ = RefRemap::Map(o.id_);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}

    T* Get() const { return static_cast<T*>(EntityRegistry::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    EntityId Id() const { return id_; }
    void Reset() { id_ = {}; }

    // Two references are equal when they name the same entity (both none counts as equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    EntityId id_;
};

}  // namespace engine
