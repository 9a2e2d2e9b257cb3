#include "render/glsl_version.h"

namespace axle {

#ifdef __EMSCRIPTEN__
#define AXLE_GLSL_VERSION "#version 300 es"
// ES has no default float precision in fragment shaders, nor any for shadow samplers.
#define AXLE_GLSL_PRECISION "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
#else
#define AXLE_GLSL_VERSION "#version 330 core"
#define AXLE_GLSL_PRECISION ""
#endif

const char* glslVersion() { return AXLE_GLSL_VERSION; }

const char* glslPreamble() { return AXLE_GLSL_VERSION "\n" AXLE_GLSL_PRECISION; }

}  // namespace axle
