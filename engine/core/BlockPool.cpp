#include "engine/core/BlockPool.h"

#include <new>

namespace engine {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif
}  // namespace

bool BlockPool::Pooling() {
    return Pooled;
}

void* BlockPool::Allocate(std::size_t size) {
    if (!Pooled || size > LargestPooled) return ::operator new(size);
    SizeClass& c = classes_[(size + Step - 1) / Step];
    const std::size_t slotBytes = (size + Step - 1) / Step * Step;
    if (FreeSlot* slot = c.free) {
        c.free = slot->next;
        // The next allocation of this size reads that slot's link and then writes the whole slot.
        // Freed long ago, it is seldom in the cache, and a merge allocates thousands in a row: it
        // is fetched while this one is being filled in.
        if (char* next = reinterpret_cast<char*>(c.free))
            for (std::size_t line = 0; line < slotBytes; line += 64) __builtin_prefetch(next + line, 1);
        return slot;
    }
    if (c.unusedBytes < slotBytes) {
        c.unused = static_cast<char*>(::operator new(BlockBytes));
        c.unusedBytes = BlockBytes;
    }
    void* slot = c.unused;
    c.unused += slotBytes;
    c.unusedBytes -= slotBytes;
    return slot;
}

void BlockPool::Free(void* pointer, std::size_t size) noexcept {
    if (!pointer) return;
    if (!Pooled || size > LargestPooled) {
        ::operator delete(pointer);
        return;
    }
    SizeClass& c = classes_[(size + Step - 1) / Step];
    auto* slot = static_cast<FreeSlot*>(pointer);
    slot->next = c.free;
    c.free = slot;
}

}  // namespace engine
