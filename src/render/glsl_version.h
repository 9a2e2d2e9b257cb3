// The GLSL version of the OpenGL the window runs on, chosen at build: desktop OpenGL 3.3 core,
// or OpenGL ES 3.0 (WebGL 2) in the browser. Shaders are written once, without a version
// line; GlProgram puts glslPreamble() in front of each.
#pragma once

namespace axle {

// The "#version" line alone (what Dear ImGui's OpenGL3 backend takes).
const char* glslVersion();
// The version line and, for OpenGL ES, the default precisions a fragment shader needs.
const char* glslPreamble();

}  // namespace axle
