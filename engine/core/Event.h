// Global event lists and event hooks.
//
// EventList: an ordered list of callbacks raised in the order they were added. A raise walks a
// snapshot, so callbacks may add or remove subscribers (themselves included) while it runs.
// Subscribers that die remove themselves, by the id Add returned or by their owner pointer.
//
// EventHook: the callbacks a scene's authoring code wires to a button, an animation event or a
// tutorial step. A hook entry that targets a component is stored as a weak reference, so a hook
// copied with a template calls the copy's component, and a hook whose target died is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

template <class... Args>
class EventList {
  public:
    using Callback = std::function<void(Args...)>;

    std::uint64_t Add(Callback callback, const void* owner = nullptr) {
        std::uint64_t id = ++nextId_;
        entries_.push_back({id, owner, std::make_shared<Callback>(std::move(callback))});
        return id;
    }
    void Remove(std::uint64_t id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveOwner(const void* owner) {
        if (owner == nullptr) return;
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
    void Raise(Args... args) const {
        auto snapshot = entries_;
        for (const Entry& e : snapshot) (*e.callback)(args...);
    }
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }

  private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        std::shared_ptr<Callback> callback;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 0;
};

template <class... Args>
class EventHook {
  public:
    // A plain callback; it is copied as it is when the hook is copied.
    void AddListener(std::function<void(Args...)> callback) {
        entries_.push_back(
            {Ref<Component>(), false, [cb = std::move(callback)](Component*, Args... a) { cb(a...); }});
    }
    // A member of a component; remapped to the copy's component when a template is copied.
    template <class T>
    void AddListener(T* target, void (T::*method)(Args...)) {
        entries_.push_back({Ref<Component>(target), true,
                            [method](Component* c, Args... a) { (static_cast<T*>(c)->*method)(a...); }});
    }
    template <class T>
    void AddListener(T* target, std::function<void(T&, Args...)> fn) {
        entries_.push_back({Ref<Component>(target), true, [fn = std::move(fn)](Component* c, Args... a) {
                                fn(*static_cast<T*>(c), a...);
                            }});
    }
    void RemoveAllListeners() { entries_.clear(); }
    // Drops every entry that targets `target` (a subscriber leaving a hook it joined).
    void RemoveListeners(const Component* target) {
        if (target == nullptr) return;
        std::erase_if(entries_, [target](const Entry& e) { return e.hasTarget && e.target.Get() == target; });
    }
    std::size_t Count() const { return entries_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (const Entry& e : snapshot) {
            Component* target = e.target.Get();
            if (e.hasTarget && target == nullptr) continue;
            e.call(target, args...);
        }
    }

  private:
    struct Entry {
        Ref<Component> target;
        bool hasTarget;
        std::function<void(Component*, Args...)> call;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
