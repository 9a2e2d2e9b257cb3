// The browser's OpenGL: WebGL 2, which Emscripten offers as OpenGL ES 3.0. The renderer
// includes the desktop's GL loader by this name; in the browser the entry points are linked
// directly, so this header only brings in their declarations.
#pragma once

#include <GLES3/gl3.h>
