// A linked GLSL program from vertex and fragment source, with a one-line error on failure.
// Needs a current OpenGL context. Sources are written without a version line, in the subset
// desktop OpenGL 3.3 and OpenGL ES 3.0 (WebGL 2) share; build() puts glslVersionLine() first.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace axle {

// The one place the shading language's version is chosen, at build: "#version 330 core" on
// the desktop, "#version 300 es" in the browser; without a line break. Every shader of ours
// and Dear ImGui's backend start with it.
const char* glslVersionLine();

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
  GLuint id() const { return program_; }
  // Looked up once after build(); -1 for a uniform the compiler dropped.
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace axle
