// The browser's OpenGL is WebGL 2, which emscripten offers as OpenGL ES 3.0 with every entry point
// linked directly; this stands in for the two queries of epoxy's header the front end makes.
#pragma once

#include <GLES3/gl3.h>

// Desktop OpenGL's names that the front end uses only on a desktop context.
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

inline bool epoxy_is_desktop_gl() {
    return false;
}
inline int epoxy_gl_version() {
    return 30;
}
