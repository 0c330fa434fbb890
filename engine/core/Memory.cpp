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
        // Freed memory at the top of the heap goes back to the system only beyond this. Large
        // blocks keep being mapped apart: holding those too would raise the peak.
        constexpr int kTrimThreshold = 64 * 1024 * 1024;
        mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    });
#endif
}

}  // namespace engine
