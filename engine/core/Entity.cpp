/*
 * Issues the ids behind weak references and retires them when an entity dies. An id pairs a slot
 * index with that slot's generation; Reserve takes a slot, Bind ties an entity to it, and
 * Unregister moves the generation on before the slot is offered again.
 */
#include "engine/core/Entity.h"

namespace engine {

thread_local const RefRemap::Table* RefRemap::active_ = nullptr;
std::vector<EntityRegistry::Slot> EntityRegistry::slots_(1);
std::vector<std::uint32_t> EntityRegistry::free_;

// Remembers the table active before, so remaps can nest; they must end in reverse order.
RefRemap::RefRemap(const Table* table) : previous_(active_) {
    active_ = table;
}
RefRemap::~RefRemap() {
    active_ = previous_;
}

EntityId EntityRegistry::Reserve() {
    auto& slots = Slots();
    auto& free = FreeList();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
        // The slot the next reservation takes, fetched while this one is filled in.
        if (!free.empty()) __builtin_prefetch(&slots[free.back()]);
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    // Taken only now, because push_back may have moved the slots.
    Slot& s = slots[index];
    s.used = true;
    s.entity = nullptr;
    // A new slot starts at generation 1, becomes 2 on release and 3 on reuse. Wrapping past the
    // maximum skips 0, which means none.
    if (++s.generation == 0) s.generation = 1;
    return {index, s.generation};
}

void EntityRegistry::Bind(EntityId id, Entity* entity) {
    auto& slots = Slots();
    if (id.index < slots.size() && slots[id.index].generation == id.generation)
        slots[id.index].entity = entity;
}

EntityId EntityRegistry::Register(Entity* entity) {
    EntityId id = Reserve();
    Bind(id, entity);
    return id;
}

void EntityRegistry::Unregister(EntityId id) {
    auto& slots = Slots();
    if (id.IsNone() || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    // A repeated release stops here; otherwise the index would enter the free list twice and two
    // entities would share a slot.
    if (!s.used || s.generation != id.generation) return;
    s.entity = nullptr;
    s.used = false;
    // Bumping the generation now makes every outstanding handle read as none.
    if (++s.generation == 0) s.generation = 1;
    FreeList().push_back(id.index);
}

std::size_t EntityRegistry::LiveCount() {
    std::size_t n = 0;
    for (const Slot& s : Slots()) n += s.used ? 1 : 0;
    return n;
}

Entity::~Entity() {
    EntityRegistry::Unregister(id_);
}

}  // namespace engine
