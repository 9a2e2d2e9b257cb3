// A linked GLSL program from vertex and fragment source (written without a version line:
// glsl_version.h), with a one-line error on failure.
// Needs a current OpenGL context.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace axle {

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
