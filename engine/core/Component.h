// The base of everything attached to a scene object: the game's behaviours and the engine's own
// components (colliders, renderers, cameras, UI elements). It carries the lifecycle calls, timed
// routines and delayed calls by name. Game behaviours derive from Behaviour<T> (Behaviour.h),
// which adds copying for templates and the execution order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Entity.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
class Collider2D;
struct Collision;

// Which per-frame calls a component type overrides; the world only walks those.
enum Phase : unsigned {
    PhaseFixedUpdate = 1u << 0,
    PhaseUpdate = 1u << 1,
    PhaseLateUpdate = 1u << 2,
};

// The engine's own component families that per-frame code tells apart by a bit instead of a
// dynamic_cast. A class of a family says so with `static constexpr unsigned ComponentKinds` (its
// base's bits and its own) and `using KindOwner = ThatClass;`, which lets GetComponent<ThatClass>
// answer from the bits.
enum ComponentKind : unsigned {
    KindCanvas = 1u << 0,
    KindRectTransform = 1u << 1,
    KindGraphic = 1u << 2,
    KindImage = 1u << 3,
    KindText = 1u << 4,
    KindSelectable = 1u << 5,
};

class Component : public Entity {
  public:
    Component() = default;
    // A copy (for a template copy) keeps the fields and the enabled flag, never the runtime state.
    Component(const Component& o) : Entity(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // True once the destruction of this component (or its object) has been requested.
    bool IsDestroying() const { return destroying_; }

    // Lifecycle, in the order the world calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, delivered after each physics step to the components of both objects.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}

    // Per-object pointer callbacks, through a camera ray against this object's colliders.
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}  // released after a press on this object
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}

    // Timed routines (Routine.h). Starting runs the routine up to its first wait at once.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Delayed calls by name: an operation registered under a name runs after a delay in game time.
    // Scheduling the same name several times schedules several calls.
    void RegisterInvokable(const std::string& name, std::function<void()> operation);
    void Invoke(const std::string& name, float delaySeconds);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Components live in pools of their own sizes, apart from the objects, so that the per-frame
    // walk over thousands of them reads memory in order. Made and destroyed on the game's thread.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    // Copying for templates and ordering; Behaviour<T> fills these in.
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual int Order() const { return 0; }
    virtual unsigned PhaseMask() const { return 0; }
    virtual unsigned Kinds() const { return 0; }
    virtual const char* TypeName() const = 0;

    // The ComponentKind bits of this component's type (known once it is attached).
    bool HasKinds(unsigned kinds) const { return (kinds_ & kinds) == kinds; }

  private:
    friend class World;
    friend class GameObject;

    bool CallInvokable(const std::string& name);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;  // between an OnEnable and its OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    // The owner's ActiveInHierarchy(), mirrored here so that the per-frame walk reads only the
    // component itself.
    bool ownerActive_ = false;
    int routineCount_ = 0;    // live routines owned, so destruction skips the search when none
    int invokeCount_ = 0;     // pending delayed calls, likewise
    int order_ = 0;           // Order(), cached when attached
    unsigned phaseMask_ = 0;  // PhaseMask(), cached when attached
    unsigned kinds_ = 0;      // Kinds(), cached when attached
    std::uint64_t seq_ = 0;   // creation order, for ties of execution order
    // Made by the first RegisterInvokable: most components have none, and the empty map would
    // otherwise take as much room as the rest of the component.
    using Invokables = std::unordered_map<std::string, std::function<void()>>;
    std::unique_ptr<Invokables> invokables_;
};

}  // namespace engine
