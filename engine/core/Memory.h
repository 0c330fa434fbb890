// How the process's allocator treats memory the engine gives back.
#pragma once

namespace engine {

// A merge frees thousands of objects and the next frame makes thousands more. By default the C
// library hands freed memory at the top of its heap straight back to the system, and the next
// frame's objects then fault every page in again (on the largest boards a good part of a merge).
// Once called (any number of times, from any thread), such memory stays with the process for
// reuse, up to a bound well above what a scene holds: the peak is unchanged, only the giving back
// is put off. Does nothing where the C library has no such setting.
void KeepFreedMemoryForReuse();

}  // namespace engine
