// Free lists by size in steps of 16 bytes, each filled from blocks of 64 KiB that are never given
// back: a scene's objects and components come and go in the same few sizes, so a freed slot is
// soon taken again, and thousands made together lie together in memory. Each kind of thing has a
// pool of its own (components apart from their objects), so that a walk over one kind reads its
// memory in order. The sanitizer builds skip the pools, so that a use after free is still caught.
// Not thread-safe: objects and components are made and destroyed on the game's thread.
#pragma once

#include <cstddef>

namespace engine {

class BlockPool {
  public:
    static constexpr std::size_t Step = 16;
    static constexpr std::size_t LargestPooled = 512;
    static constexpr std::size_t BlockBytes = 64 * 1024;

    void* Allocate(std::size_t size);
    void Free(void* pointer, std::size_t size) noexcept;

    // Whether the pools hand out their own slots (not in the sanitizer builds).
    static bool Pooling();

  private:
    struct FreeSlot {
        FreeSlot* next;
    };
    struct SizeClass {
        FreeSlot* free = nullptr;
        char* unused = nullptr;  // the rest of the newest block
        std::size_t unusedBytes = 0;
    };
    SizeClass classes_[LargestPooled / Step + 1];
};

}  // namespace engine
