// The one place the front end pulls in OpenGL: libepoxy resolves every entry point on first use, for
// desktop GL under GLX or EGL and for OpenGL ES alike, so no loader call is needed after the context.
#pragma once

#include <epoxy/gl.h>
