// Identity of everything that can be destroyed: scene objects and their components. References to
// entities are weak handles (slot + generation) resolved through one registry, so a reference to
// something whose destruction has taken effect reads as none instead of dangling.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

struct EntityId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 means "none"

    bool IsNone() const { return generation == 0; }
    bool operator==(const EntityId&) const = default;
    std::uint64_t Key() const { return (std::uint64_t(index) << 32) | generation; }
};

class Entity;

class EntityRegistry {
  public:
    static EntityId Register(Entity* entity);
    // Takes a slot without an entity yet; template copies reserve ids before their components exist
    // so that references between them can be remapped while copying.
    static EntityId Reserve();
    static void Bind(EntityId id, Entity* entity);
    static void Unregister(EntityId id);
    static Entity* Resolve(EntityId id) {
        if (id.generation == 0 || id.index >= Slots().size()) return nullptr;
        const Slot& s = Slots()[id.index];
        return s.generation == id.generation ? s.entity : nullptr;
    }
    static std::size_t LiveCount();

  private:
    struct Slot {
        Entity* entity = nullptr;
        std::uint32_t generation = 0;
        bool used = false;
    };
    // Plain statics rather than function-local ones: Resolve runs on every Ref read, and a guarded
    // static costs a check each time. Slot 0 is never used, so index 0 never resolves.
    static std::vector<Slot>& Slots() { return slots_; }
    static std::vector<std::uint32_t>& FreeList() { return free_; }
    static std::vector<Slot> slots_;
    static std::vector<std::uint32_t> free_;
};

// While a template is being copied, references that point into the copied tree are redirected to
// the copy. Ref's copy operations consult the active table; outside a copy there is none.
class RefRemap {
  public:
    // Pairs of (original id key, copy id), sorted by key.
    using Table = std::vector<std::pair<std::uint64_t, EntityId>>;

    explicit RefRemap(const Table* table);
    ~RefRemap();
    RefRemap(const RefRemap&) = delete;
    RefRemap& operator=(const RefRemap&) = delete;

    static EntityId Map(EntityId id) {
        const auto* t = active_;
        if (t == nullptr || id.IsNone()) return id;
        std::uint64_t key = id.Key();
        auto it = std::lower_bound(
            t->begin(), t->end(), key,
            [](const std::pair<std::uint64_t, EntityId>& e, std::uint64_t k) { return e.first < k; });
        return it != t->end() && it->first == key ? it->second : id;
    }

  private:
    static thread_local const Table* active_;
    const Table* previous_;
};

class Entity {
  public:
    Entity() = default;
    // A copy is a new entity: it never shares its original's identity.
    Entity(const Entity&) {}
    Entity& operator=(const Entity&) { return *this; }
    virtual ~Entity();

    EntityId Id() const { return id_; }

  protected:
    friend class World;
    friend class GameObject;
    void AssignId(EntityId id) { id_ = id; }
    void RegisterSelf() { id_ = EntityRegistry::Register(this); }

  private:
    EntityId id_;
};

}  // namespace engine
