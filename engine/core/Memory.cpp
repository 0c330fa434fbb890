#include "engine/core/Memory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // Freed memory beyond this at the top of the heap goes back; blocks from this size up are
        // mapped apart (and unmapped when freed).
        constexpr int kTrimThreshold = 64 * 1024 * 1024;
        constexpr int kMapThreshold = 16 * 1024 * 1024;
        mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
        mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    });
#endif
}

}  // namespace engine
